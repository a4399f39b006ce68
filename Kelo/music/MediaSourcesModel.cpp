#include "Kelo/music/MediaSourcesModel.hpp"

namespace kelo {

void MediaSourcesModel::setList(MediaSourceList list) {
    if (list == list_) return;
    list_ = std::move(list);
    emit listChanged();
    emit changed();
}

}  // namespace kelo
