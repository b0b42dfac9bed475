#include "cl_dll/view/beams/beammaterials.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"

namespace
{
// Asked again at each draw: the wireframe views are for debugging only, and a
// kept pointer would outlive a material system that is replaced.
IQMaterial *FindDebugMaterial(const char *pszName)
{
	return g_pMaterialSystem ? g_pMaterialSystem->FindMaterial(pszName, "Other textures") : nullptr;
}
} // namespace

IQMatRenderContext *BeamRenderContext()
{
	return g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
}

IQMaterial *BeamWireframeMaterial()
{
	return FindDebugMaterial("shadertest/wireframevertexcolor");
}

IQMaterial *SpriteWireframeMaterial()
{
	return FindDebugMaterial("debug/debugspritewireframe");
}
