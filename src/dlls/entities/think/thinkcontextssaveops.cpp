/*
 * Saves and restores an entity's think contexts in two passes over one vector. The list operations
 * handle names and ticks through the description of thinkfunc_t, then a separate block carries one
 * flag per context and, where the flag is set, the function. Restore must read in the order Save
 * writes, because the block holds no count of its own: the list restored first tells how many
 * flags to read.
 */
#include "dlls/entities/base/baseentity.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "dlls/entities/think/thinkfunc.h"
#include "ostrum0/dbg.h"

#include <bit>
#include <vector>

// The function pointer is left out on purpose of the list pass: its name can only be looked up in
// the owning entity's description.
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

// The name of a restored function that a think context cannot call (a touch or
// use function takes arguments); null when it is a think.
const char *NameOfNonThink(const datadescmap_t *pMap, inputfunc_t pfn)
{
	// A null function or one without a name in the description yields null here, and so passes as
	// acceptable.
	const char *pszName = pfn ? FindFunctionName(pMap, pfn) : nullptr;
	const fielddesc_t *pEntry = pszName ? FindFunctionByName(pMap, pszName) : nullptr;
	if (!pEntry || pEntry->m_nFunctionKind == FUNCKIND_NONE || pEntry->m_nFunctionKind == FUNCKIND_THINK)
		return nullptr;
	return pszName;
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
		// The cast is unchecked: the field's owner must be a CBaseEntity.
		const datadescmap_t *pMap = static_cast<const CBaseEntity *>(fieldInfo.m_pOwner)->GetDataDescMap();
		pSave->StartBlock();
		for (const thinkfunc_t &context : contexts)
		{
			// bit_cast compiles only while both member pointer types have the same size.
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
				// ReadFunction needs the size of the stored data, which the header in front of it
				// supplies.
				SaveFieldHeader_t header{0, 0};
				pRestore->ReadHeader(&header);
				pRestore->ReadFunction(pMap, &pfn, 1, header.size);
			}
			if (const char *pszName = NameOfNonThink(pMap, pfn))
			{
				Warning("Function %s cannot be restored into think context %s: it takes other arguments; left "
						"empty\n",
						pszName, STRING(context.m_iszContext));
				// The context keeps its name and ticks. With a null function a due think calls
				// nothing, whereas calling a function that expects arguments through BASEPTR would
				// be undefined behaviour.
				pfn = nullptr;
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
	// One shared object serves all callers; it holds no state, and callers must not delete it.
	static CThinkContextsSaveDataOps s_Ops;
	return &s_Ops;
}
