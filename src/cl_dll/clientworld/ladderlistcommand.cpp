// "cl_ladders": lists the usable ladders the client knows, the ones its
// movement predicts climbing, with their mount points in world space.
#include "cl_dll/clientworld/c_funcladder.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
void ListClientLadders()
{
	const int nCount = C_FuncLadder::GetLadderCount();
	Msg("cl_ladders: %d ladder%s\n", nCount, nCount == 1 ? "" : "s");
	for (int i = 0; i < nCount; ++i)
	{
		C_FuncLadder *pLadder = C_FuncLadder::GetLadder(i);
		Vector top;
		Vector bottom;
		pLadder->GetTopPosition(top);
		pLadder->GetBottomPosition(bottom);
		Msg("  ladder %d entity %d: top (%g %g %g) bottom (%g %g %g)%s%s\n", i, pLadder->entindex(),
			static_cast<double>(top.x), static_cast<double>(top.y), static_cast<double>(top.z),
			static_cast<double>(bottom.x), static_cast<double>(bottom.y), static_cast<double>(bottom.z),
			pLadder->IsFakeLadder() ? " fake" : "", pLadder->IsEnabled() ? "" : " disabled");
	}
}
} // namespace

ConCommand cl_ladders("cl_ladders", &ListClientLadders,
					  "Lists the usable ladders the client knows: their entity and mount points.");
