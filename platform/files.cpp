#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

FILE* file_replace_open(FileReplace& replace, const char* path) {
    replace.file = nullptr;
    replace.path[0] = 0;
    replace.temp_path[0] = 0;
    size_t length = strlen(path);
    if (length == 0 || length >= sizeof replace.path) return nullptr;
    memcpy(replace.path, path, length + 1);
    snprintf(replace.temp_path, sizeof replace.temp_path, "%s.%ld.tmp", path, long(getpid()));
    replace.file = fopen(replace.temp_path, "wb");
    return replace.file;
}

bool file_replace_commit(FileReplace& replace) {
    if (!replace.file) return false;
    bool ok = fflush(replace.file) == 0 && !ferror(replace.file);
    if (ok) ok = fsync(fileno(replace.file)) == 0 || errno == EINVAL;
    if (fclose(replace.file) != 0) ok = false;
    replace.file = nullptr;
    if (ok) ok = rename(replace.temp_path, replace.path) == 0;
    if (!ok) remove(replace.temp_path);
    return ok;
}

void file_replace_abort(FileReplace& replace) {
    if (!replace.file) return;
    fclose(replace.file);
    replace.file = nullptr;
    remove(replace.temp_path);
}

bool write_file_replace(const char* path, const void* data, size_t size) {
    FileReplace replace;
    FILE* file = file_replace_open(replace, path);
    if (!file) return false;
    if (size && fwrite(data, 1, size, file) != size) {
        file_replace_abort(replace);
        return false;
    }
    return file_replace_commit(replace);
}

bool make_directory(const char* path) {
    if (mkdir(path, 0777) == 0) return true;
    struct stat info;
    return errno == EEXIST && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}
