#include "ostrum0/vcr.h"

namespace
{
class CVCROff final : public IVCR
{
public:
	VCRMode_t GetMode() const override { return VCR_Disabled; }
};

CVCROff g_VCROff;
} // namespace

IVCR *g_pVCR = &g_VCROff;
