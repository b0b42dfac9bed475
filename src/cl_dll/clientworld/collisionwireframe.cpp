/*
 * Looks up the wireframe material by name and has the engine client draw solids with it; the
 * caller passes the material to each draw, so one lookup can serve many solids.
 */
#include "cl_dll/clientworld/collisionwireframe.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/mathlib/color.h"

namespace
{
constexpr const char *COLLISION_WIREFRAME_MATERIAL = "shadertest/wireframevertexcolor";
} // namespace

IQMaterial *FindCollisionWireframeMaterial()
{
	return g_pMaterialSystem ? g_pMaterialSystem->FindMaterial(COLLISION_WIREFRAME_MATERIAL, "Other textures", true)
							 : nullptr;
}

void DrawCollisionWireframeSolid(const CPhysCollide *pSolid, IQMaterial *pMaterial, const Matrix3x4 &placement)
{
	if (g_pEngineClient)
		g_pEngineClient->DrawCollisionModel(pSolid, pMaterial, placement, Color(0, 255, 255, 0));
}
