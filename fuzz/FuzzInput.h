// Helpers of the fuzz targets: the input as text, a private scratch folder
// and the check that stops a run when a reader breaks its own contract.
#pragma once

#include <QByteArray>
#include <QString>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace tv::fuzz {

// The input bytes (copied).
QByteArray bytesOf(const std::uint8_t *data, std::size_t size);

// The input read as UTF-8 (invalid sequences become U+FFFD).
QString textOf(const std::uint8_t *data, std::size_t size);

// A folder of this process's own, made once, removed at exit: in /dev/shm
// when there is one (no disk writes), else in the system's temporary folder.
const QString &scratchFolder();

// Writes `bytes` as `name` in the scratch folder and returns the path.
QString scratchFile(const QString &name, const QByteArray &bytes);

// Stops the run with `what` on standard error when `ok` is false: a broken
// contract is a finding like a crash.
void require(bool ok, const char *what);
void require(bool ok, const char *what, const QString &detail);
// A detail that must be built is built only when the check fails: `detail`
// is then called for it. A detail built on every check (for every character
// of a long input) made a property too slow to finish, so a text built in
// the call is refused.
template <std::invocable Detail>
void require(bool ok, const char *what, Detail &&detail)
{
    if (ok)
        return;
    const QString text = std::forward<Detail>(detail)();
    require(false, what, text);
}
void require(bool ok, const char *what, QString &&detail) = delete;

} // namespace tv::fuzz
