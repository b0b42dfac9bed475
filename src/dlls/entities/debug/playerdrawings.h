// Drawings for the first player, redrawn every frame while their switches are
// on: a cross on the floor the player aims at, and a measuring overlay at the
// point in front of the player where the level editor would place things.
#pragma once

// A red cross 1 unit above the walkable surface the player's eyes aim at.
void DebugDrawGroundCrossHair();
// Tick-marked lines to the right and the left of the point on the ground in
// front of the player, when the player sees it, and a marker at the point.
void DebugDrawMeasureOverlay();
