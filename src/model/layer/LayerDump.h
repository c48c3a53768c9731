#pragma once

#include <string>

// Trace dumps of layers, under the category "NXLayer" at level 6. They cost nothing while that is off.
namespace NuvexaIF {

class NXLayer;
class NXLayerPropertyUpdate;
struct NXLayerProperties;
struct NXLayerTransaction;

void DumpLayerProperties(const NXLayerProperties& inProperties, const std::string& inIndent);
void DumpLayerPropertyUpdate(const NXLayerPropertyUpdate& inUpdate);
// Dumps the layers of the subtree that have mDumpLayer set, or all of them when forced.
void DumpLayer(const NXLayer& inLayer, bool inForce, int inDepth = 0);
void DumpLayerTransaction(const NXLayerTransaction& inTransaction);

} // namespace NuvexaIF
