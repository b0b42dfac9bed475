// The level's look, once its entities have spawned, for bodies spawned inside
// one another: many moveable bodies whose places fall in one small cell make
// every step work through each pair of them (Bullet's narrow phase on pairs
// that all overlap), so the designer is told where the pile is.
#pragma once

// Moveable bodies in one cell from which the level warns.
inline constexpr int PHYS_PILE_MIN_BODIES = 32;
// The edge of the cells (inches) bodies are counted in, by the places of their
// origins.
inline constexpr float PHYS_PILE_CELL = 4.0f;

// Warns once, "N physics objects spawned inside one another at (x y z)", for
// the cell holding the most moveable bodies of the level's entities when it
// holds at least PHYS_PILE_MIN_BODIES (the place is its first body's origin).
// Linear in the entities.
void PhysWarnSpawnedPiles();
