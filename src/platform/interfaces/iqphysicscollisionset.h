// Collision sets: the solids of one model's collision text, each a collision
// model with its solid index, together with the text for the key parser.
// A set is opaque; the collision interface answers the questions about it.
#pragma once

class CPhysCollisionSet;
