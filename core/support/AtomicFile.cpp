#include "core/support/AtomicFile.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {

namespace {

std::string reason(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

}  // namespace

Expected<Unit, std::string> AtomicFile::write(const std::filesystem::path& path, std::string_view contents,
                                              std::filesystem::perms permissions) {
    std::string tmpl = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) return Unexpected{reason("criar temporário")};
    const std::filesystem::path temporary(tmpl);
    auto fail = [&](const char* step) {
        std::string why = reason(step);
        ::close(fd);
        ::unlink(temporary.c_str());
        return Unexpected{why};
    };
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("gravar");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, static_cast<mode_t>(permissions)) != 0) return fail("permissões");
    if (::fsync(fd) != 0) return fail("fsync");
    if (::close(fd) != 0) {
        std::string why = reason("fechar");
        ::unlink(temporary.c_str());
        return Unexpected{why};
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        std::string why = reason("renomear");
        ::unlink(temporary.c_str());
        return Unexpected{why};
    }
    // Make the rename itself durable.
    const int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Unit{};
}

std::optional<std::string> AtomicFile::read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

}  // namespace kelo
