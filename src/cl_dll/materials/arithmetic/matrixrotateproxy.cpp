// CMatrixRotateProxy ("MatrixRotate"): the rotation by "angle" degrees about
// the axis "axisVar" gives (0 0 1 unless given, and for an axis shorter than
// 0.001), not normalised, as a matrix without translation.
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/materials/framework/proxyfloatinput.h"
#include "cl_dll/materials/framework/proxymatrix.h"
#include "cl_dll/materials/framework/resultproxy.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cmath>
#include <numbers>

namespace
{
// Shorter axes turn about z.
constexpr float MIN_AXIS_LENGTH = 0.001f;

// Builds the axis-angle matrix for column vectors: axis 0 0 1 at 90 degrees has c = 0, s = 1, t =
// 1 and rows (0 -1 0), (1 0 0), (0 0 1), turning x into y. The terms assume a unit axis; 0 0 2 at
// the same angle gives 4 in the third diagonal place, so it also stretches.
Matrix4x4 AxisRotationMatrix(float x, float y, float z, float flDegrees)
{
	const float flRadians = flDegrees * std::numbers::pi_v<float> / 180.0f;
	const float c = std::cos(flRadians);
	const float s = std::sin(flRadians);
	const float t = 1.0f - c;
	return Matrix4x4(x * x + (1.0f - x * x) * c, t * x * y - s * z, t * z * x + s * y, 0.0f,
					 t * x * y + s * z, y * y + c * (1.0f - y * y), t * z * y - s * x, 0.0f,
					 t * z * x - s * y, t * z * y + s * x, z * z + c * (1.0f - z * z), 0.0f,
					 0.0f, 0.0f, 0.0f, 1.0f);
}

class CMatrixRotateProxy final : public CResultProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		// The result is not tested, because a null axis is allowed and OnBind then keeps its
		// default.
		m_pAxis = FindMaterialVar(pMaterial, pKeyValues->GetString("axisVar", ""), false);
		return m_Angle.Init(pMaterial, pKeyValues, "angle", 0.0f) && CResultProxy::Init(pMaterial, pKeyValues);
	}
	void OnBind(void *) override
	{
		float axis[3] = {0.0f, 0.0f, 1.0f};
		if (m_pAxis)
			m_pAxis->GetVecValue(axis, 3);
		// The test follows the read, so it also catches a variable holding zeros. A zero axis
		// would leave only the cosine on the diagonal, which shrinks instead of rotating.
		if (std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]) < MIN_AXIS_LENGTH)
		{
			axis[0] = axis[1] = 0.0f;
			axis[2] = 1.0f;
		}
		StoreMatrix(m_pResult, AxisRotationMatrix(axis[0], axis[1], axis[2], m_Angle.GetFloat()));
	}

private:
	IQMaterialVar *m_pAxis = nullptr;
	CProxyFloatInput m_Angle;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CMatrixRotateProxy, "MatrixRotate");
