/*
 * Reads one solid block, both its geometry and its keys, into a SolidBlock_t. Read takes keys
 * until the words run out, and ReadStatement sends each to a reader for its kind of value. A
 * malformed value refuses the whole block, while a box or convex piece that is well written but
 * encloses nothing is reported and left out. The result keeps only what was written, so that a
 * caller can lay it over defaults.
 */
#include "qphysics/text/solidblock.h"

#include "qphysics/text/collisionblockcursor.h"
#include "qphysics/text/collisiontextreport.h"

#include <strings.h>

namespace
{
struct SolidParamKey_t
{
	const char *m_pszKey;
	float physobjectparams_t::*m_pField;
};

const SolidParamKey_t s_SolidParamKeys[] = {
	{"mass", &physobjectparams_t::mass},
	{"inertia", &physobjectparams_t::inertia},
	{"damping", &physobjectparams_t::damping},
	{"rotdamping", &physobjectparams_t::rotdamping},
	{"rotinertialimit", &physobjectparams_t::rotInertiaLimit},
	{"drag", &physobjectparams_t::dragCoefficient},
	{"volume", &physobjectparams_t::volume},
};

// Reads a single block and is then done with: the cursor only moves forward, and the material and
// index are state of that one pass. Both the report and the output are references and must outlive
// it.
class CSolidBlockReader
{
public:
	CSolidBlockReader(const CCollisionTextTokens &tokens, const CollisionTextBlock_t &block,
					  CCollisionTextReport &report, SolidBlock_t &out)
		: m_Cursor(tokens, block.m_nFirst, block.m_nEnd), m_Report(report), m_Out(out)
	{
	}

	bool Read(int ordinal);

private:
	bool ReadStatement(const std::string &key);
	bool ReadName(std::optional<std::string> &out);
	bool ReadBox();
	bool ReadConvex();
	bool AddPiece(CollisionPiece_t piece, int line, const char *pszWhat);
	bool Fail(const std::string &reason);

	CCollisionBlockCursor m_Cursor;
	CCollisionTextReport &m_Report;
	SolidBlock_t &m_Out;
	// The material for pieces written after the key; those before it keep the earlier value, 0 at
	// first.
	int m_nMaterial = 0;
	// Empty until an "index" key is read, which tells a written 0 from none.
	std::optional<int> m_Index;
};

bool CSolidBlockReader::Fail(const std::string &reason)
{
	m_Report.Refuse(m_Cursor.Line(), "solid: " + reason + "; block refused");
	return false;
}

bool CSolidBlockReader::Read(int ordinal)
{
	while (!m_Cursor.AtEnd())
	{
		std::string key;
		if (!m_Cursor.ReadWord(key))
			return Fail("a block stands where a key belongs");
		if (!ReadStatement(key))
			return false;
	}
	// A written index wins. Without one, only a solid that writes pieces is numbered, by its place
	// among blocks of its name: the third "solid" block gets 2. A block of keys alone keeps the
	// default index.
	if (m_Index)
		m_Out.m_nIndex = *m_Index;
	else if (m_Out.m_bWritesPieces)
		m_Out.m_nIndex = ordinal;
	return true;
}

bool CSolidBlockReader::ReadStatement(const std::string &key)
{
	const char *pszKey = key.c_str();
	if (!strcasecmp(pszKey, "box"))
		return ReadBox();
	if (!strcasecmp(pszKey, "convex"))
		return ReadConvex();
	if (!strcasecmp(pszKey, "material"))
	{
		if (!m_Cursor.ReadInteger(m_nMaterial) || m_nMaterial < 0 || m_nMaterial >= PHYS_MATERIAL_TABLE_SIZE)
			return Fail("\"material\" needs an integer from 0 to " + std::to_string(PHYS_MATERIAL_TABLE_SIZE - 1));
		return true;
	}
	if (!strcasecmp(pszKey, "index"))
	{
		int index = 0;
		if (!m_Cursor.ReadInteger(index) || index < 0 || index >= COLLISION_MAX_SOLIDS)
			return Fail("\"index\" needs an integer from 0 to " + std::to_string(COLLISION_MAX_SOLIDS - 1));
		m_Index = index;
		return true;
	}
	// Both keys fill the same field, so the later one counts.
	if (!strcasecmp(pszKey, "name") || !strcasecmp(pszKey, "bone"))
		return ReadName(m_Out.m_Name);
	if (!strcasecmp(pszKey, "parent"))
		return ReadName(m_Out.m_Parent);
	if (!strcasecmp(pszKey, "surfaceprop"))
		return ReadName(m_Out.m_SurfaceProp);
	if (!strcasecmp(pszKey, "masscenter"))
	{
		Vector center;
		if (!m_Cursor.ReadVector(center))
			return Fail("\"masscenter\" needs three numbers");
		m_Out.m_MassCenter = center;
		return true;
	}
	for (const SolidParamKey_t &param : s_SolidParamKeys)
	{
		if (strcasecmp(pszKey, param.m_pszKey))
			continue;
		float value = 0.0f;
		if (!m_Cursor.ReadNumber(value))
			return Fail("\"" + key + "\" needs a number");
		// Kept as a list of field and value rather than written to a record, so that fields the
		// block does not mention can be told apart.
		m_Out.m_Params.emplace_back(param.m_pField, value);
		return true;
	}
	std::string value;
	if (!m_Cursor.ReadWord(value))
		return Fail("\"" + key + "\" has no value");
	m_Out.m_OtherKeys.emplace_back(key, std::move(value));
	return true;
}

bool CSolidBlockReader::ReadName(std::optional<std::string> &out)
{
	std::string name;
	if (!m_Cursor.ReadWord(name))
		return Fail("a name is missing");
	// A name may have PHYS_KEY_NAME_SIZE - 1 characters, leaving room for the ending zero. The
	// message shows only its first 32.
	if (name.size() >= PHYS_KEY_NAME_SIZE)
		return Fail("the name \"" + name.substr(0, 32) + "...\" is longer than " +
					std::to_string(PHYS_KEY_NAME_SIZE - 1) + " characters");
	out = std::move(name);
	return true;
}

bool CSolidBlockReader::ReadBox()
{
	// Taken before the numbers are read, because the cursor has moved on by the time the piece is
	// judged.
	const int line = m_Cursor.Line();
	Vector mins;
	Vector maxs;
	for (int axis = 0; axis < 3; ++axis)
		if (!m_Cursor.ReadNumber(mins[axis]))
			return Fail("\"box\" needs six numbers");
	for (int axis = 0; axis < 3; ++axis)
		if (!m_Cursor.ReadNumber(maxs[axis]))
			return Fail("\"box\" needs six numbers");
	// Set even if the piece is then left out, so the solid still takes its number from its place
	// in the text.
	m_Out.m_bWritesPieces = true;
	// Equal sides count as empty too: from 0 0 0 to 16 16 0 fails on z. Returning true keeps the
	// rest of the block.
	if (!(mins.x < maxs.x && mins.y < maxs.y && mins.z < maxs.z))
	{
		m_Report.Refuse(line, "solid: an empty box (its first corner is not below the second on every axis); piece "
							  "left out");
		return true;
	}
	return AddPiece({BoxCornerPoints(mins, maxs), m_nMaterial}, line, "box");
}

bool CSolidBlockReader::ReadConvex()
{
	const int line = m_Cursor.Line();
	CCollisionBlockCursor inner = m_Cursor;
	if (!m_Cursor.ReadBlock(inner))
		return Fail("\"convex\" needs a block of points");
	CollisionPiece_t piece{{}, m_nMaterial};
	while (!inner.AtEnd())
	{
		// Tested before the next point is read, so exactly CONVEX_PIECE_MAX_POINTS points pass and
		// one more refuses the block.
		if (piece.m_Points.size() >= CONVEX_PIECE_MAX_POINTS)
			return Fail("a convex piece lists more than " + std::to_string(CONVEX_PIECE_MAX_POINTS) + " points");
		Vector point;
		if (!inner.ReadVector(point))
			return Fail("a convex piece holds something other than points of three numbers");
		piece.m_Points.push_back(point);
	}
	m_Out.m_bWritesPieces = true;
	// An empty block of points ends here as well, since fewer than four points never enclose a
	// volume.
	if (!PointsEncloseVolume(piece.m_Points))
	{
		m_Report.Refuse(line, "solid: a convex piece without four points off one plane; piece left out");
		return true;
	}
	return AddPiece(std::move(piece), line, "convex");
}

bool CSolidBlockReader::AddPiece(CollisionPiece_t piece, int line, const char *pszWhat)
{
	// Only pieces that are kept count toward the limit. Going over it refuses the solid rather
	// than keeping part of its shape.
	if (m_Out.m_Pieces.size() >= COLLISION_MAX_PIECES_PER_SOLID)
	{
		m_Report.Refuse(line, std::string("solid: more than ") + std::to_string(COLLISION_MAX_PIECES_PER_SOLID) +
								  " pieces; block refused at a " + pszWhat);
		return false;
	}
	m_Out.m_Pieces.push_back(std::move(piece));
	return true;
}
} // namespace

bool ReadSolidBlock(const CCollisionTextTokens &tokens, const CollisionTextBlock_t &block, CCollisionTextReport &report,
					SolidBlock_t &out)
{
	// Cleared first, so nothing from an earlier block is left in it; after a refusal it may be
	// half filled.
	out = SolidBlock_t();
	return CSolidBlockReader(tokens, block, report, out).Read(block.m_nOrdinal);
}
