// The client's cached screen size and the projection of world points to screen
// pixels through it.
#pragma once

class C_BaseEntity;
class Vector;

// Asks the engine for the screen size and keeps it.
void UpdateScreenSize();
int ScreenWidth();
int ScreenHeight();
// Pixel coordinates of the point (plus the offset, when given); false, with both
// -640, when the point lies behind the viewer.
bool GetVectorInScreenSpace(Vector point, int &x, int &y, const Vector *pOffset = nullptr);
// The same for the entity's world-space centre.
bool GetTargetInScreenSpace(C_BaseEntity *pTarget, int &x, int &y, const Vector *pOffset = nullptr);
