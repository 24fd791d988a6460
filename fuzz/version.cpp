// The version text the update host sends.
#include "fuzz/FuzzInput.h"
#include "core/commands/UpdateCheck.h"

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::textOf(data, size);
    // Unreadable text gives no value and is a normal outcome, so only a parsed version is checked;
    // the comparison below runs on either kind.
    if (const auto v = core::parseVersionText(text))
        fuzz::require(v->major >= 0 && v->minor >= 0 && v->revision >= 0, "a negative version part", text);
    core::isNewerVersion(text, QStringLiteral("2.4.1"));
    return 0;
}
