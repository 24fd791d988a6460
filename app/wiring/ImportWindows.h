// The import windows: frmImportPohyb (the debit and credit postings import)
// and frmProgressBuildTree (the tree build and the update of the imported
// amounts), with the calendar as the import window's date picker.
#pragma once

namespace tv::app::wiring {

void registerImportWindows();

} // namespace tv::app::wiring
