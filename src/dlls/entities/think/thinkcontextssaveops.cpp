#include "dlls/entities/base/baseentity.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "dlls/entities/think/thinkfunc.h"

#include <bit>
#include <vector>

DATADESC_BEGIN_ROOT(thinkfunc_t)
	DATADESC_MEMBER(m_iszContext, FIELD_STRING),
	DATADESC_MEMBER(m_nNextThinkTick, FIELD_TICK),
	DATADESC_MEMBER(m_nLastThinkTick, FIELD_TICK),
DATADESC_END(thinkfunc_t)

namespace
{
using ThinkContexts = std::vector<thinkfunc_t>;

ISaveRestoreOps *ContextListOps()
{
	return GetUtlVectorDataOps<ThinkContexts, FIELD_EMBEDDED>();
}

// Names and ticks go through the list format; the functions follow in a block
// of their own, each saved by its name in the owning entity's description.
class CThinkContextsSaveDataOps final : public CDefSaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		ContextListOps()->Save(fieldInfo, pSave);
		const ThinkContexts &contexts = *static_cast<const ThinkContexts *>(fieldInfo.m_pField);
		const datadescmap_t *pMap = static_cast<const CBaseEntity *>(fieldInfo.m_pOwner)->GetDataDescMap();
		pSave->StartBlock();
		for (const thinkfunc_t &context : contexts)
		{
			const inputfunc_t pfn = std::bit_cast<inputfunc_t>(context.m_pfnThink);
			const bool bHasFunction = pfn != nullptr;
			pSave->WriteBool(&bHasFunction);
			if (bHasFunction)
				pSave->WriteFunction(pMap, "m_pfnThink", &pfn, 1);
		}
		pSave->EndBlock();
	}

	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		ContextListOps()->Restore(fieldInfo, pRestore);
		ThinkContexts &contexts = *static_cast<ThinkContexts *>(fieldInfo.m_pField);
		const datadescmap_t *pMap = static_cast<const CBaseEntity *>(fieldInfo.m_pOwner)->GetDataDescMap();
		pRestore->StartBlock();
		for (thinkfunc_t &context : contexts)
		{
			bool bHasFunction = false;
			pRestore->ReadBool(&bHasFunction);
			inputfunc_t pfn = nullptr;
			if (bHasFunction)
			{
				SaveFieldHeader_t header{0, 0};
				pRestore->ReadHeader(&header);
				pRestore->ReadFunction(pMap, &pfn, 1, header.size);
			}
			context.m_pfnThink = std::bit_cast<BASEPTR>(pfn);
		}
		pRestore->EndBlock();
	}

	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override { return ContextListOps()->IsEmpty(fieldInfo); }
};
} // namespace

ISaveRestoreOps *ThinkContextsSaveDataOps()
{
	static CThinkContextsSaveDataOps s_Ops;
	return &s_Ops;
}
