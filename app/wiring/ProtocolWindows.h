// Registers the form studio's canvas and the protocol drop-down's source.
#pragma once

namespace tv::app::wiring {

void registerProtocolWindows();

} // namespace tv::app::wiring
