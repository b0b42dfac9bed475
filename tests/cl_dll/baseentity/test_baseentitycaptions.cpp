// A caption message's filter keeps its recipients only while close captions are on.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/hud/hudcvars.h"

namespace
{
using CaptionFilterTest = clientsimtest::ClientSimTest;

TEST_F(CaptionFilterTest, TheFilterEmptiesWhileCaptionsAreOff)
{
	MakeLocalPlayer();
	const bool wasOn = closecaption.GetBool();
	for (bool captions : {false, true})
	{
		closecaption.SetValue(captions ? 1 : 0);
		C_RecipientFilter filter;
		filter.AddLocalPlayer();
		ASSERT_EQ(filter.GetRecipientCount(), 1);
		C_BaseEntity::ClearFilterUnlessCaptioning(filter);
		EXPECT_EQ(filter.GetRecipientCount(), captions ? 1 : 0);
	}
	closecaption.SetValue(wasOn ? 1 : 0);
}
} // namespace
