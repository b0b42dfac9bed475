// The engine client's debug drawing of a collision model: as the host draws
// studio models as boxes, a collision model is drawn as the twelve edges of
// its own box, carried by the model's placement into the view being drawn.
#include "engine/services/engineclient.h"

#include "engine/render/drawlistrecorder.h"
#include "engine/services/materialshading.h"
#include "engine/services/materialsystem.h"
#include "engine/services/matrender/matrendercontext.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum1/mathlib/color.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <utility>
#include <vector>

namespace
{
// The box's corners by bit: bit 0 takes the maximum x, bit 1 y, bit 2 z.
constexpr int COLLISION_BOX_EDGES[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
											 {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

Vector CollisionBoxCorner(const Vector &mins, const Vector &maxs, int nCorner)
{
	return Vector((nCorner & 1) ? maxs.x : mins.x, (nCorner & 2) ? maxs.y : mins.y, (nCorner & 4) ? maxs.z : mins.z);
}
} // namespace

void CEngineClient::DrawCollisionModel(const CPhysCollide *pCollide, IQMaterial *pMaterial,
									   const Matrix3x4 &transform, const Color &colour)
{
	if (!pCollide || !m_pPhysicsCollision || IsMaterialStubStandingIn())
		return;
	Vector mins, maxs;
	m_pPhysicsCollision->CollideGetAABB(&mins, &maxs, pCollide, Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_COLLISION_MODEL;
	item.m_ePrimitive = RENDER_PRIMITIVE_LINES;
	if (pMaterial)
	{
		item.m_strMaterial = pMaterial->GetName() ? pMaterial->GetName() : "";
		item.m_strShader = pMaterial->GetShaderName() ? pMaterial->GetShaderName() : "";
	}
	for (const auto &edge : COLLISION_BOX_EDGES)
	{
		for (int nCorner : edge)
		{
			Vector world;
			TransformPoint(CollisionBoxCorner(mins, maxs, nCorner), transform, world);
			DrawVertex_t vertex;
			vertex.m_flPosition[0] = world.x;
			vertex.m_flPosition[1] = world.y;
			vertex.m_flPosition[2] = world.z;
			for (int i = 0; i < 4; ++i)
				vertex.m_flColour[i] = static_cast<float>(colour[i]) / 255.0f;
			item.m_Vertices.push_back(vertex);
		}
	}
	CMatRenderContext::Get().PlaceWorldItem(item);
	std::vector<DrawShading_t> passes = pMaterial ? ShadeMaterial(pMaterial, nullptr) : std::vector<DrawShading_t>(1);
	for (DrawShading_t &shading : passes)
	{
		DrawItem_t pass = item;
		pass.m_Shading = std::move(shading);
		CDrawListRecorder::Get().Add(std::move(pass));
	}
}
