#pragma once

#include <QString>

namespace kelo {

// The toolkit's own texts (file panels, the menus of text fields, standard
// buttons) in Brazilian Portuguese, like the rest of Kelo, whatever the
// desktop's language. Loads Qt's "qtbase_pt_BR" translation from `folder`
// (empty: Qt's installed translations) once per process; the translator lives
// as long as the application. False, and nothing changes, when the file is not
// there.
bool installToolkitTranslations(const QString& folder = {});

}  // namespace kelo
