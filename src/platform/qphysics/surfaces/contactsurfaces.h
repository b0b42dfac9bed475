// The surfaces bodies show where they touch. A piece of a body's collision
// model that names an entry of the world material table (as the pieces of a
// level's world do, one entry per face surface) shows the surface the table
// gives that entry; every other piece shows the body's own surface.
#pragma once

class btCollisionObject;
class btPersistentManifold;
class CPhysCollide;

// Whether some piece of the model names an entry of the table.
bool CollideNamesPieceSurfaces(const CPhysCollide &collide);

// The surface a piece of the body names: false when it names none (the body's
// own surface holds there). The piece is Bullet's index of the child of the
// body's compound shape, -1 for a body of a single shape.
bool NamedPieceSurface(const btCollisionObject &body, int piece, int &surface);

// The surface the body shows at the piece.
int BodySurfaceAt(const btCollisionObject &body, int piece);

// The surfaces the manifold's first and second body show at its deepest
// point (their own surfaces for a manifold without points).
void ManifoldSurfaces(const btPersistentManifold &manifold, int surfaces[2]);
