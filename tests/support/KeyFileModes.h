// The modes administrators give the installation's password key, each with
// a part of the refusal it gets: readable by the program's group is used,
// writable by anyone but its owner or readable by everyone is refused.
#pragma once

#include <sys/stat.h>

namespace tv::test {

struct KeyFileMode {
    mode_t mode;
    const char *refusal; // nullptr: the key is used
};

inline constexpr KeyFileMode kKeyFileModes[] = {
    {0600, nullptr},
    {0640, nullptr},
    {0440, nullptr},
    {0400, nullptr},
    {0620, "mohou přepsat i jiní uživatelé než jeho vlastník"},
    {0660, "mohou přepsat i jiní uživatelé než jeho vlastník"},
    {0420, "mohou přepsat i jiní uživatelé než jeho vlastník"},
    {0602, "mohou přepsat všichni"},
    {0622, "mohou přepsat všichni"},
    {0644, "mohou číst všichni"},
};

} // namespace tv::test
