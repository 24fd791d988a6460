// Export macro of the help-balloon control library Tipmora_VXR.
#pragma once

#include <QtCore/qglobal.h>

#if defined(TIPMORA_BUILD_LIBRARY)
#define TIPMORA_EXPORT Q_DECL_EXPORT
#else
#define TIPMORA_EXPORT Q_DECL_IMPORT
#endif
