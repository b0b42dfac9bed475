// The precache registration list: newest entry first, names passed as given,
// and entity classes precached once per level however often the list runs.
#include "entitytestfixture.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/util/precacheregistration.h"
#include "game_shared/gamesystem.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Precached;

class CPrecacheCounter : public CPointEntity
{
public:
	CLASS_ALIASES(CPrecacheCounter, CPointEntity);
	void Precache() override { g_Precached.push_back("class"); }
};
ENTITY_FACTORY(test_precache_counter, CPrecacheCounter);

void RecordName(const char *pszName)
{
	g_Precached.push_back(pszName ? pszName : "(null)");
}

PrecacheRegistration g_FirstRegistered(RecordName, "first");
PrecacheRegistration g_NullName(RecordName, nullptr);
PrecacheRegistration g_Counter(PrecacheEntityClass, "test_precache_counter");
} // namespace

TEST_F(EntityTest, ThePrecacheListRunsNewestFirstAndPrecachesAClassOncePerLevel)
{
	GameSystems_LevelShutdownPostEntity();
	GameSystems_LevelInitPreEntity();
	g_Precached.clear();
	RunPrecacheList();
	RunPrecacheList();
	EXPECT_EQ(g_Precached, (std::vector<std::string>{"class", "(null)", "first", "(null)", "first"}));
	GameSystems_LevelShutdownPostEntity();
	GameSystems_LevelInitPreEntity();
}
