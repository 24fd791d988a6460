// The document builder's one state: TypeViewForm, 1 making the next list
// report print the "Tarvido" label row (the report then resets it to 0).
#pragma once

namespace tv::documents {

struct BuildObjLJ {
    short TypeViewForm = 0;
};

} // namespace tv::documents
