// Surface property files: any bytes handed to the surface table leave a table
// whose names find their own surfaces and whose sound indices name strings.
#include "qphysics/surfaces/physicssurfaceprops.h"

#include <cstddef>
#include <cstdint>
#include <string>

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
		if ((pSurface->m_nStepLeft && !props.GetString(pSurface->m_nStepLeft)) ||
			(pSurface->m_nStepRight && !props.GetString(pSurface->m_nStepRight)))
			__builtin_trap();
	}
	return 0;
}
