// Helpers of the fuzz targets: the input as text, a private scratch folder
// and the check that stops a run when a reader breaks its own contract.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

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

} // namespace tv::fuzz
