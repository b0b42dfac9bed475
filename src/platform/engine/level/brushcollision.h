// The collision data of brush models, in the form a model's collision text
// takes: the world (model 1) and each brush entity's model "*N" become solids
// of convex pieces (one per brush, its corners as points) with key blocks for
// the physics library.
//
// Solid 0 holds the brushes that block (solid, window, grate); each set of clip
// contents (player clip, monster clip) gets a solid of its own with its
// "contents", and each water or slime brush gets one with a "fluid" block whose
// surface is the brush's top. A "materialtable" lists the faces' surface names;
// each piece names the entry of its top face. Brushes that block nothing
// (ladders alone, currents alone) are left out. The key text is the whole
// collision text, pieces included: read back, it gives the same solids. The
// world's solid 0 is written as a "worldsolid" block: the game makes the
// world's object from the first solid and a further object from every "solid"
// block, so naming it "solid" would put the world in the physics twice.
#pragma once

#include "qphysics/text/collisionmodeltext.h"

#include <vector>

class CBrushModel;
class CLevel;

// Surface names beyond the table's size share entry 0 ("default"). The first
// is for a brush entity's model, the second for the world.
CollisionModelData_t BuildBrushCollision(const CBrushModel &brushes);
CollisionModelData_t BuildWorldCollision(const CBrushModel &world);
// The world first, then "*1", "*2", ... in order.
std::vector<CollisionModelData_t> BuildLevelBrushCollision(const CLevel &level);
