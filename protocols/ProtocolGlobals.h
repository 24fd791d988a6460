// Shared state of the form studio: the fields of the open document type, the
// canvas registered as the open one, the tool panel and the field type names.
// User-interface thread only.
#pragma once

#include "protocols/ProtocolModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace tv::protocols {

struct ProtocolGlobals {
    // The fields of the document type open in the canvas; empty while no
    // canvas is loaded.
    std::optional<clsDocument> CurrentDocument;
    // The canvas of the open protocol (a frmDocDesignForm) or nothing.
    QPointer<QObject> ActiveDocForm;
    // The studio's tool panel (a frmDocPanelForm) or nothing.
    QPointer<QObject> StudioPanel;
    // typefields names in type order: item n - 1 names type n.
    QStringList FieldTypeNames;
};

ProtocolGlobals &protocolGlobals();

// The name of field type `typ` (1-based), "" when unknown.
QString fieldTypeName(int typ);

} // namespace tv::protocols
