/*
 * Walks the top-level blocks of a split text in order, reading each into a record the caller
 * chooses. The caller looks at the current block's name and calls the matching read method or
 * SkipBlock; the read methods do not check the name themselves. A read moves to the next block
 * even if it refuses this one, so a loop until IsFinished goes on past faults. Keys the library
 * does not know go to the handler, after it has set its defaults and the known keys are in the
 * record.
 */
#include "qphysics/text/qphysicskeyparser.h"

#include "qphysics/text/blockkeys.h"
#include "qphysics/text/keyblockreaders.h"
#include "qphysics/text/solidblock.h"
#include "qphysics/text/vehicleblock.h"

#include <cctype>
#include <cstring>

namespace
{
void CopyKeyName(char (&out)[PHYS_KEY_NAME_SIZE], const std::string &name)
{
	// The name must be shorter than PHYS_KEY_NAME_SIZE; the solid reader refuses longer ones
	// before they get here.
	std::memcpy(out, name.c_str(), name.size() + 1);
}

void HandOverKeys(IQPhysicsKeyHandler *pHandler, void *pData, const BlockKeys_t &keys)
{
	if (!pHandler)
		return;
	for (const auto &[key, value] : keys)
		pHandler->ParseKeyValue(pData, key.c_str(), value.c_str());
}

// Writes only what the block gave, so the other fields keep the handler's defaults or the caller's
// values.
void ApplySolidBlock(const SolidBlock_t &block, physsoliddesc_t &solid)
{
	if (block.m_nIndex >= 0)
		solid.index = block.m_nIndex;
	if (block.m_Name)
		CopyKeyName(solid.name, *block.m_Name);
	if (block.m_Parent)
		CopyKeyName(solid.parent, *block.m_Parent);
	if (block.m_SurfaceProp)
		CopyKeyName(solid.surfaceprop, *block.m_SurfaceProp);
	if (block.m_MassCenter)
		solid.massCenterOverride = *block.m_MassCenter;
	// Applied in the order written, so the last of a repeated key counts.
	for (const auto &[field, value] : block.m_Params)
		solid.params.*field = value;
}
} // namespace

// m_Report is declared before m_pTokens and so is built first; the splitting reports into it and
// relies on that order.
CQPhysicsKeyParser::CQPhysicsKeyParser(std::string_view text, std::string fileName,
									   const IQPhysicsSurfaceProps *pSurfaceProps)
	: m_Report(std::move(fileName)), m_pTokens(std::make_shared<const CCollisionTextTokens>(text, m_Report)),
	  m_pSurfaceProps(pSurfaceProps)
{
}

CQPhysicsKeyParser::CQPhysicsKeyParser(std::shared_ptr<const CCollisionTextTokens> pTokens, std::string fileName,
									   const IQPhysicsSurfaceProps *pSurfaceProps)
	: m_Report(std::move(fileName)), m_pTokens(std::move(pTokens)), m_pSurfaceProps(pSurfaceProps)
{
}

const CollisionTextBlock_t *CQPhysicsKeyParser::CurrentBlock() const
{
	return m_nBlock < m_pTokens->Blocks().size() ? &m_pTokens->Blocks()[m_nBlock] : nullptr;
}

const char *CQPhysicsKeyParser::GetCurrentBlockName() const
{
	const CollisionTextBlock_t *pBlock = CurrentBlock();
	return pBlock ? m_pTokens->BlockName(*pBlock).c_str() : "";
}

bool CQPhysicsKeyParser::IsFinished() const
{
	return !CurrentBlock();
}

void CQPhysicsKeyParser::SkipBlock()
{
	if (CurrentBlock())
		++m_nBlock;
}

// There must be a current block: callers check before calling, as the pointer is used untested.
CCollisionBlockCursor CQPhysicsKeyParser::TakeBlock()
{
	const CollisionTextBlock_t &block = *CurrentBlock();
	++m_nBlock;
	return CCollisionBlockCursor(*m_pTokens, block.m_nFirst, block.m_nEnd);
}

bool CQPhysicsKeyParser::ReadSolid(physsoliddesc_t *pSolid, IQPhysicsKeyHandler *pHandler)
{
	const CollisionTextBlock_t *pBlock = CurrentBlock();
	if (!pBlock || !pSolid)
		return false;
	// Moved on before reading, so a refused solid is not met again. A null record returns above
	// and leaves the position alone.
	++m_nBlock;
	SolidBlock_t block;
	if (!ReadSolidBlock(*m_pTokens, *pBlock, m_Report, block))
		return false;
	// Defaults come after the block is accepted, so a refusal leaves the record untouched, and
	// before the block's values, which must override them.
	if (pHandler)
		pHandler->SetDefaults(pSolid);
	ApplySolidBlock(block, *pSolid);
	HandOverKeys(pHandler, pSolid, block.m_OtherKeys);
	return true;
}

template <class Record, class Reader>
bool CQPhysicsKeyParser::ReadRecord(Record *pRecord, IQPhysicsKeyHandler *pHandler, Reader reader)
{
	if (!CurrentBlock() || !pRecord)
		return false;
	CCollisionBlockCursor cursor = TakeBlock();
	// Checked on a copy first, so that a refused block touches neither the
	// record nor the handler.
	Record checked = *pRecord;
	BlockKeys_t other;
	if (!reader(cursor, m_Report, checked, other))
		return false;
	if (pHandler)
	{
		// The defaults may overwrite anything, so the block is read again on top of them. The
		// reader takes its cursor by value and so starts at the block's first word again; the
		// quiet report and the second key list keep messages and keys from doubling.
		pHandler->SetDefaults(pRecord);
		BlockKeys_t again;
		CCollisionTextReport quiet(m_Report.FileName(), false);
		reader(cursor, quiet, *pRecord, again);
	}
	else
		*pRecord = checked;
	HandOverKeys(pHandler, pRecord, other);
	return true;
}

bool CQPhysicsKeyParser::ReadFluid(physfluiddesc_t *pFluid, IQPhysicsKeyHandler *pHandler)
{
	return ReadRecord(pFluid, pHandler, ReadFluidBlock);
}

bool CQPhysicsKeyParser::ReadRagdollJoint(ragdolljointdesc_t *pJoint, IQPhysicsKeyHandler *pHandler)
{
	const std::unordered_map<std::string, int> &solids = SolidsByName();
	return ReadRecord(pJoint, pHandler,
					  [&solids](CCollisionBlockCursor cursor, CCollisionTextReport &report, ragdolljointdesc_t &joint,
								BlockKeys_t &other) { return ReadRagdollJointBlock(cursor, report, solids, joint, other); });
}

bool CQPhysicsKeyParser::ReadVehicle(physvehicledesc_t *pVehicle, IQPhysicsKeyHandler *pHandler)
{
	return ReadRecord(pVehicle, pHandler,
					  [this](CCollisionBlockCursor cursor, CCollisionTextReport &report, physvehicledesc_t &vehicle,
							 BlockKeys_t &other) {
						  if (!ReadVehicleBlock(cursor, report, m_pSurfaceProps, vehicle, other))
							  return false;
						  // Tested inside the reader, so that a vehicle without axles is refused
						  // while only the copy has changed.
						  if (vehicle.axleCount > 0)
							  return true;
						  return RefuseBlock(report, cursor, "vehicle", "no axle");
					  });
}

bool CQPhysicsKeyParser::ReadMaterialTable(int *pTable)
{
	if (!CurrentBlock() || !pTable)
		return false;
	return ReadMaterialTableBlock(TakeBlock(), m_Report, m_pSurfaceProps, pTable);
}

bool CQPhysicsKeyParser::ReadCustom(void *pData, IQPhysicsKeyHandler *pHandler)
{
	if (!CurrentBlock())
		return false;
	// Copied before TakeBlock, after which the current name is that of the next block.
	const std::string name = GetCurrentBlockName();
	CCollisionBlockCursor cursor = TakeBlock();
	BlockKeys_t keys;
	if (!CollectBlockKeys(cursor, m_Report, name.c_str(), keys))
		return false;
	if (pHandler)
		pHandler->SetDefaults(pData);
	HandOverKeys(pHandler, pData, keys);
	return true;
}

const std::unordered_map<std::string, int> &CQPhysicsKeyParser::SolidsByName()
{
	if (m_bSolidsIndexed)
		return m_SolidsByName;
	// Set before the loop, so a text without usable solids is not searched again for each joint.
	m_bSolidsIndexed = true;
	// Read quietly: each solid reports its own faults when it is read.
	CCollisionTextReport quiet(m_Report.FileName(), false);
	for (const CollisionTextBlock_t &block : m_pTokens->Blocks())
	{
		SolidBlock_t solid;
		// Solids that are refused, unnamed or without an index cannot be found by name.
		if (strcasecmp(m_pTokens->BlockName(block).c_str(), "solid") ||
			!ReadSolidBlock(*m_pTokens, block, quiet, solid) || !solid.m_Name || solid.m_nIndex < 0)
			continue;
		std::string key = *solid.m_Name;
		for (char &c : key)
			c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		// emplace keeps the first solid of a repeated name.
		m_SolidsByName.emplace(std::move(key), solid.m_nIndex);
	}
	return m_SolidsByName;
}
