// CQPhysicsKeyParser: the physics library's key parser over one collision text
// or vehicle script (see IQPhysicsKeyParser).
#pragma once

#include "qphysics/text/collisionblockcursor.h"
#include "qphysics/text/collisiontextreport.h"
#include "qphysics/text/collisiontexttokens.h"

#include "interfaces/iqphysicskeys.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class IQPhysicsSurfaceProps;

class CQPhysicsKeyParser : public IQPhysicsKeyParser
{
public:
	// The name is the text's for messages; surface names are looked up in the
	// surface properties when given.
	CQPhysicsKeyParser(std::string_view text, std::string fileName,
					   const IQPhysicsSurfaceProps *pSurfaceProps = nullptr);
	// Over words split before and shared with others (the faults of the words
	// were reported when they were split, so its messages start empty).
	CQPhysicsKeyParser(std::shared_ptr<const CCollisionTextTokens> pTokens, std::string fileName,
					   const IQPhysicsSurfaceProps *pSurfaceProps = nullptr);
	virtual ~CQPhysicsKeyParser() = default;

	const char *GetCurrentBlockName() const override;
	bool IsFinished() const override;
	bool ReadSolid(physsoliddesc_t *pSolid, IQPhysicsKeyHandler *pHandler) override;
	bool ReadFluid(physfluiddesc_t *pFluid, IQPhysicsKeyHandler *pHandler) override;
	bool ReadRagdollJoint(ragdolljointdesc_t *pJoint, IQPhysicsKeyHandler *pHandler) override;
	bool ReadVehicle(physvehicledesc_t *pVehicle, IQPhysicsKeyHandler *pHandler) override;
	bool ReadMaterialTable(int *pTable) override;
	bool ReadCustom(void *pData, IQPhysicsKeyHandler *pHandler) override;
	void SkipBlock() override;

	// Every message so far ("FILE:LINE: reason").
	const std::vector<std::string> &Messages() const { return m_Report.Messages(); }

private:
	const CollisionTextBlock_t *CurrentBlock() const;
	// The cursor over the current block's words; the parser moves to the next block.
	CCollisionBlockCursor TakeBlock();
	const std::unordered_map<std::string, int> &SolidsByName();
	// Reads the current block with the reader (cursor, report, record, keys
	// for the handler) into the record.
	template <class Record, class Reader>
	bool ReadRecord(Record *pRecord, IQPhysicsKeyHandler *pHandler, Reader reader);

	CCollisionTextReport m_Report;
	// Never null; only read, so that parsers over one collision set's text share them.
	std::shared_ptr<const CCollisionTextTokens> m_pTokens;
	const IQPhysicsSurfaceProps *m_pSurfaceProps;
	size_t m_nBlock = 0;
	// Lower-case solid names to indices, made when a joint first asks.
	std::unordered_map<std::string, int> m_SolidsByName;
	bool m_bSolidsIndexed = false;
};
