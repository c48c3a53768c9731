#pragma once

#include "libs/core/Guid.h"
#include "model/document/DocumentTree.h"

#include <map>

namespace NuvexaIF {

// Reusable layer trees, which a document refers to by identifier.
class LayerTreeDefinition {
public:
    // Takes the members whose names are identifiers.
    explicit LayerTreeDefinition(const DocumentTree& inMembers);

    // An empty tree when the identifier names none.
    DocumentTree Find(const tovikcore::Guid& inId) const;

private:
    std::map<tovikcore::Guid, DocumentTree> mTrees;
};

} // namespace NuvexaIF
