// CPhysCollisionSet: the solids of one collision text as collision models,
// each with its solid index, and the text itself with its words for the key
// parser.
#pragma once

#include "qphysics/collision/physcollide.h"
#include "qphysics/text/collisiontexttokens.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CPhysCollisionSet
{
public:
	// Null when no solid of the text has a piece that spans a volume; faults of
	// the text are reported under the name.
	static std::unique_ptr<CPhysCollisionSet> FromText(std::string_view text, const std::string &name);

	int SolidCount() const { return static_cast<int>(m_Solids.size()); }
	// Null and -1 out of range.
	const CPhysCollide *Solid(int solid) const;
	int SolidIndex(int solid) const;
	const CPhysCollide *FindSolid(int index) const;
	const std::string &Text() const { return m_Text; }
	// The text split into words and blocks when the set was made; never changed,
	// so key parsers over the text may share them.
	const std::shared_ptr<const CCollisionTextTokens> &Words() const { return m_pWords; }

private:
	struct SetSolid
	{
		int m_nIndex = 0;
		CPhysCollide m_Collide;
	};
	std::vector<SetSolid> m_Solids;
	std::string m_Text;
	std::shared_ptr<const CCollisionTextTokens> m_pWords;
};
