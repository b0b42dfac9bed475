// CEngineShadowMgr: the host's "QEngineShadowMgr002". Shadows get handles and
// are recorded; none is cast headlessly.
#include "engine/services/standincalls.h"
#include "interfaces/iqengineshadowmgr.h"
#include "ostrum1/interface/interface.h"

#include <vector>

namespace
{
constexpr const char *SHADOW_MGR_SERVICE = QENGINESHADOWMGR_INTERFACE_VERSION;

class CEngineShadowMgr final : public IQEngineShadowMgr
{
public:
	ShadowHandle_t CreateShadow(int) override
	{
		StandInCalls().Record(SHADOW_MGR_SERVICE, "CreateShadow");
		if (!m_Free.empty())
		{
			ShadowHandle_t handle = m_Free.back();
			m_Free.pop_back();
			return handle;
		}
		return m_nNext < SHADOW_HANDLE_INVALID ? m_nNext++ : SHADOW_HANDLE_INVALID;
	}
	void DestroyShadow(ShadowHandle_t handle) override
	{
		StandInCalls().Record(SHADOW_MGR_SERVICE, "DestroyShadow");
		if (handle < m_nNext)
			m_Free.push_back(handle);
	}
	void ProjectShadow(ShadowHandle_t, const Vector &, const Vector &, float) override
	{
		StandInCalls().Record(SHADOW_MGR_SERVICE, "ProjectShadow");
	}

private:
	ShadowHandle_t m_nNext = 0;
	std::vector<ShadowHandle_t> m_Free;
};
} // namespace

PUBLISH_INTERFACE(CEngineShadowMgr, IQEngineShadowMgr, QENGINESHADOWMGR_INTERFACE_VERSION);
