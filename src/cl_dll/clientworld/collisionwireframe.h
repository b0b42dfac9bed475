// The debug drawing of collision models the client's ragdolls share: each
// solid is drawn by the engine client in the wireframe material, in cyan.
#pragma once

class CPhysCollide;
class IQMaterial;
class Matrix3x4;

// "shadertest/wireframevertexcolor" of "Other textures" (the material system
// complains when it is missing); null without a material system.
IQMaterial *FindCollisionWireframeMaterial();
// Has the engine client draw the solid at the placement in the material, in
// colour (0, 255, 255, 0); nothing without an engine client.
void DrawCollisionWireframeSolid(const CPhysCollide *pSolid, IQMaterial *pMaterial, const Matrix3x4 &placement);
