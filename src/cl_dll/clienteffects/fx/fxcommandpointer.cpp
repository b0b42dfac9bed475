// The named effect "CommandPointer": a flash of one of four colours where a
// squad is sent.
#include "cl_dll/clienteffects/fx/fxsmoke.h"

#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"

#include <cstddef>
#include <iterator>

namespace
{
// By m_nColor: red, blue, green, yellow.
constexpr Vector POINTER_COLOURS[] = {
	Vector(1.0f, 0.0f, 0.0f),
	Vector(0.0f, 0.0f, 1.0f),
	Vector(0.0f, 1.0f, 0.0f),
	Vector(1.0f, 1.0f, 0.0f),
};

const CClientEffectRecord s_CommandPointerEffect("CommandPointer", CommandPointerCallback);
} // namespace

void CommandPointerCallback(const CEffectData &data)
{
	if (static_cast<size_t>(data.m_nColor) >= std::size(POINTER_COLOURS))
		return;
	const Vector &colour = POINTER_COLOURS[data.m_nColor];
	FX_GunshipImpact(data.m_vOrigin, Vector(0.0f, 0.0f, 1.0f), colour.x, colour.y, colour.z);
}
