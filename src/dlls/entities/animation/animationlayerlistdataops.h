// The save operations of an overlay entity's layer list: the layer count, then
// each layer by the layer description. A negative count, or layers the save
// does not hold, abandon the list's restore with one message and leave it
// empty.
#pragma once

class ISaveRestoreOps;

ISaveRestoreOps *GetAnimationLayerListDataOps();
