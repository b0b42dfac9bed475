// Surface property files: any bytes handed to the surface table leave a table
// whose names find their own surfaces and whose sound indices (every sound
// field) name strings; reading the same bytes again adds no surface.
#include "qphysics/surfaces/physicssurfaceprops.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Every sound-name field of a surface.
constexpr unsigned short surfaceprops_t::*FUZZ_SURFACE_SOUNDS[] = {
	&surfaceprops_t::m_nStepLeft,		   &surfaceprops_t::m_nStepRight,		  &surfaceprops_t::m_nSoftImpactSound,
	&surfaceprops_t::m_nHardImpactSound,   &surfaceprops_t::m_nSmoothScrapeSound, &surfaceprops_t::m_nRoughScrapeSound,
	&surfaceprops_t::m_nBulletImpactSound, &surfaceprops_t::m_nRollingSound,	  &surfaceprops_t::m_nBreakSound,
	&surfaceprops_t::m_nStrainSound,
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	const std::string text(reinterpret_cast<const char *>(pData), size);
	CPhysicsSurfaceProps props;
	props.ParseSurfaceData("fuzz", text.c_str());
	// A second reading takes the same surfaces under their old indices.
	const int count = props.SurfacePropCount();
	props.ParseSurfaceData("fuzz", text.c_str());
	if (props.SurfacePropCount() != count)
		__builtin_trap();
	for (int index = 0; index < count; ++index)
	{
		const surfaceprops_t *pSurface = props.GetSurfaceData(index);
		if (!pSurface || props.GetSurfaceIndex(props.GetPropName(index)) != index)
			__builtin_trap();
		for (unsigned short surfaceprops_t::*pMember : FUZZ_SURFACE_SOUNDS)
		{
			if (pSurface->*pMember && !props.GetString(pSurface->*pMember))
				__builtin_trap();
		}
	}
	return 0;
}
