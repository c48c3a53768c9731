/*
 * Indexes a document's reusable layer trees by identifier and returns copies of them, so callers
 * may keep a result beyond the definition's lifetime.
 */
#include "model/document/LayerTreeDefinition.h"

namespace NuvexaIF {

LayerTreeDefinition::LayerTreeDefinition(const DocumentTree& inMembers)
{
    for (const auto& [name, tree] : inMembers) {
        // When two names give the same identifier, try_emplace keeps the first tree.
        if (const tovikcore::Guid id(name); !id.IsNil())
            mTrees.try_emplace(id, tree);
    }
}

DocumentTree LayerTreeDefinition::Find(const tovikcore::Guid& inId) const
{
    const auto found = mTrees.find(inId);
    return found == mTrees.end() ? DocumentTree() : found->second;
}

} // namespace NuvexaIF
