// The client animated entity: its interpolated variables and prediction
// description, data updates (client-side cycles, restarts, new sequences),
// model questions without and with a model, and received fields it does not
// trust.
#include "baseanimatingfixture.h"

#include "cl_dll/animation/c_baseanimatingconvars.h"
#include "cl_dll/clientframework/baseentity/c_baseentitydebugboxes.h"
#include "game_shared/studio/studioheader.h"
#include "support/recordingdebugoverlay.h"

#include "cl_dll/animation/c_bonefollower.h"
#include "cl_dll/clientworld/c_infolightingrelative.h"
#include "cl_dll/clientworld/c_ropekeyframe.h"
#include "cl_dll/recvtables/recvproplookup.h"
#include "ostrum0/dbg.h"
#include "support/testsupport.h"

#include <string>
#include <vector>

namespace
{
using namespace baseanimatingtest;

// Runs one data update in which the change is received.
template <class Change> void ReceiveUpdate(C_BaseAnimating *pEntity, Change &&change)
{
	// The change has to fall between PreDataUpdate and PostDataUpdate, as received fields do, so
	// that the entity can tell old values from new ones.
	pEntity->PreDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	change();
	pEntity->PostDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	pEntity->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
}

TEST_F(BaseAnimatingTest, ThreeAnimationVariablesLeadTheMapChainedToTheEntitysOwn)
{
	auto *pEntity = Animated(1);
	VarMapping_t *pMap = pEntity->GetVarMapping();
	// Asserted rather than expected, because the loop below indexes the entries by the expected
	// list's size.
	ASSERT_EQ(pMap->m_Entries.size(), 3u);
	const std::vector<void *> expected = {pEntity->m_flEncodedController, pEntity->m_flPoseParameter,
										   &pEntity->m_flCycle};
	for (size_t i = 0; i < expected.size(); ++i)
	{
		EXPECT_EQ(pMap->m_Entries[i].m_pData, expected[i]) << i;
		EXPECT_EQ(pMap->m_Entries[i].m_nType, 9) << i;
	}
	// The entity's own variables are reached through the link, so following the chain from
	// GetVarMapping covers both sets.
	EXPECT_EQ(pMap->m_pNext, &pEntity->m_InterpVarMap);
	EXPECT_STREQ(pEntity->m_iv_flCycle.GetDebugName(), "C_BaseAnimating::m_iv_flCycle");
}

TEST_F(BaseAnimatingTest, ThePredictionDescriptionListsTenFieldsAfterTheEntitys)
{
	datadescmap_t *pMap = Animated(1)->GetPredictionDescMap();
	EXPECT_STREQ(pMap->m_pszClassName, "C_BaseAnimating");
	// The base entity's fields are not repeated here; they are reached through the base map.
	EXPECT_EQ(pMap->m_pBaseMap, &C_BaseEntity::m_PredMap);
	const struct
	{
		const char *m_pszName;
		int m_nCount;
		int m_nFlags;
	} fields[] = {{"m_nSkin", 1, 0x100},
				  {"m_nBody", 1, 0x100},
				  {"m_nSequence", 1, 0x500},
				  {"m_flPlaybackRate", 1, 0x500},
				  {"m_flCycle", 1, 0x500},
				  {"m_flEncodedController", 4, 0x100},
				  {"m_nPrevSequence", 1, 0x2},
				  {"m_nNewSequenceParity", 1, 0x100},
				  {"m_nResetEventsParity", 1, 0x100},
				  {"m_nMuzzleFlashParity", 1, 0x100}};
	// Stops the test on a different count, since the loop would otherwise read past the end of the
	// ten rows.
	ASSERT_EQ(pMap->m_nEntries, static_cast<int>(std::size(fields)));
	for (int i = 0; i < pMap->m_nEntries; ++i)
	{
		const fielddesc_t &field = pMap->m_pEntries[i];
		EXPECT_STREQ(field.m_pszFieldName, fields[i].m_pszName);
		EXPECT_EQ(field.m_nCount, fields[i].m_nCount) << fields[i].m_pszName;
		EXPECT_EQ(field.m_nFlags, fields[i].m_nFlags) << fields[i].m_pszName;
	}
	// Entry 5 is m_flEncodedController, so a field inserted before it shifts this index too.
	EXPECT_FLOAT_EQ(pMap->m_pEntries[5].m_flTolerance, 0.02f);
}

TEST_F(BaseAnimatingTest, AClientSideAnimatedEntityKeepsItsCycleUntilTheServerRestartsIt)
{
	auto *pEntity = Animated(1);
	pEntity->m_nSequence = kIdle;
	pEntity->m_flCycle = 0.4f;
	// The flag and the new cycle arrive in the same update, so the old 0.4 must survive even the
	// update that turns client-side animation on.
	ReceiveUpdate(pEntity, [&] {
		pEntity->m_bClientSideAnimation = true;
		pEntity->m_flCycle = 0.9f;
	});
	EXPECT_FLOAT_EQ(pEntity->m_flCycle, 0.4f) << "a received cycle is thrown away";
	// An index of -1 means that the entity is not in the list of client-side animations; the
	// flag's arrival puts it there and its loss, at the end, takes it out.
	EXPECT_NE(pEntity->GetClientSideAnimationListIndex(), -1);

	// The signal is the change of the value, not the value itself, so the test flips whatever is
	// there.
	ReceiveUpdate(pEntity, [&] { pEntity->m_bClientSideFrameReset = !pEntity->m_bClientSideFrameReset; });
	EXPECT_EQ(pEntity->m_flCycle, 0.0f) << "the reset toggle restarts it";

	ReceiveUpdate(pEntity, [&] { pEntity->m_bClientSideAnimation = false; });
	EXPECT_EQ(pEntity->GetClientSideAnimationListIndex(), -1);
}

TEST_F(BaseAnimatingTest, ANewSequenceParityRestartsTheCyclesHistory)
{
	auto *pEntity = Animated(1);
	pEntity->m_nSequence = kIdle;
	pEntity->m_nSeenNewSequenceParity = 0;
	const struct
	{
		int m_nParity;
		int m_nHistory;
	} cases[] = {{0, 0}, {1, 3}};
	// The cases run in order on one entity. Parity 0 equals the parity already seen and leaves the
	// cleared history empty; parity 1 differs from it and leaves 3 samples.
	for (const auto &c : cases)
	{
		pEntity->m_iv_flCycle.ClearHistory();
		ReceiveUpdate(pEntity, [&] { pEntity->m_nNewSequenceParity = c.m_nParity; });
		EXPECT_EQ(pEntity->m_iv_flCycle.GetHistoryCount(), c.m_nHistory) << c.m_nParity;
	}
}

TEST_F(BaseAnimatingTest, ACreatedEntityRecordsItsFirstSequence)
{
	// Starts without a model, unlike Animated, so that the model and sequence both arrive inside
	// the creation update.
	auto *pEntity = Networked<C_BaseAnimating>(1);
	pEntity->PreDataUpdate(DATA_UPDATE_CREATED);
	pEntity->m_nModelIndex = kStudioModel;
	pEntity->SetModelIndex(kStudioModel);
	pEntity->m_nSequence = kOnce;
	pEntity->PostDataUpdate(DATA_UPDATE_CREATED);
	pEntity->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_EQ(pEntity->m_nPrevSequence, kOnce);
	EXPECT_TRUE(pEntity->m_MouthInfo.m_bNeedsEnvelope) << "the model has a mouth";
}

TEST_F(BaseAnimatingTest, AnEntityWithoutAModelNeedsNoMouthEnvelope)
{
	auto *pEntity = Networked<C_BaseAnimating>(1);
	pEntity->PreDataUpdate(DATA_UPDATE_CREATED);
	pEntity->PostDataUpdate(DATA_UPDATE_CREATED);
	pEntity->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_FALSE(pEntity->m_MouthInfo.m_bNeedsEnvelope);
}

TEST_F(BaseAnimatingTest, TheModelsFlagSaysWhetherItDrawsWithTheFrameSoFar)
{
	EXPECT_FALSE(Networked<C_BaseAnimating>(1)->UsesFrameBufferTexture()) << "no model";
	auto *pEntity = Animated(2);
	auto &flags = const_cast<int &>(m_Image.Header().m_nFlags);
	// The last case sets every bit except the flag, which catches a test for any non-zero flags.
	// The entity exists before the flags change, so its answer must follow the model's current
	// header.
	for (const int modelFlags : {0, STUDIOHDR_FLAGS_USES_FB_TEXTURE, ~STUDIOHDR_FLAGS_USES_FB_TEXTURE})
	{
		flags = modelFlags;
		EXPECT_EQ(pEntity->UsesFrameBufferTexture(), modelFlags == STUDIOHDR_FLAGS_USES_FB_TEXTURE) << modelFlags;
	}
}

TEST_F(BaseAnimatingTest, TheDebugBoxIsDrawnEvenWhileOtherModelsAreNot)
{
	auto *pEntity = Animated(1);
	pEntity->m_nDebugOverlayFlags = kDebugOverlayBBox;
	CRecordingDebugOverlay overlay;
	// The overlay is a local object, so the global pointer must be put back before the test ends
	// or it would dangle. The checks between are EXPECTs, which do not leave the test early.
	IQDebugOverlay *pOldOverlay = g_pDebugOverlay;
	g_pDebugOverlay = &overlay;
	const int drawOthers = r_drawothermodels.GetInt();
	r_drawothermodels.SetValue(0);
	// DrawModel reports nothing drawn, yet the overlay still records one box.
	EXPECT_EQ(pEntity->DrawModel(0), 0);
	EXPECT_EQ(overlay.m_BoxColours.size(), 1u);
	r_drawothermodels.SetValue(drawOthers);
	g_pDebugOverlay = pOldOverlay;
}

TEST_F(BaseAnimatingTest, SequenceDurationWarnsOnASequenceTheModelLacks)
{
	SetDeveloperLevel(2);
	auto *pEntity = Animated(1);
	// The model has sequences 0 to 3, so these are the nearest numbers on either side of the
	// range.
	for (int sequence : {-1, 4})
	{
		// A fresh capture for each case keeps the first warning from satisfying the second check.
		testsupport::CSpewCapture spew;
		EXPECT_FLOAT_EQ(pEntity->SequenceDuration(sequence), 0.1f) << sequence;
		EXPECT_NE(spew.Text().find("C_BaseAnimating::SequenceDuration( " + std::to_string(sequence) + " ) out of range"),
				  std::string::npos)
			<< spew.Text();
	}
	// The animation has 11 frames at 10 a second: 10 steps between frames, 10 / 10 = 1 s.
	EXPECT_FLOAT_EQ(pEntity->SequenceDuration(kIdle), 1.0f);
	auto *pWithoutModel = Networked<C_BaseAnimating>(2);
	testsupport::CSpewCapture spew;
	// Without a model the fallback duration is the same 0.1, but no warning is printed.
	EXPECT_FLOAT_EQ(pWithoutModel->SequenceDuration(-1), 0.1f);
	EXPECT_EQ(spew.Text(), "");
	SetDeveloperLevel(0);
}

TEST_F(BaseAnimatingTest, ModelQuestionsAnswerNeutrallyWithoutAModelAndFromItWithOne)
{
	auto *pWithout = Networked<C_BaseAnimating>(1);
	auto *pWith = Animated(2);
	const struct
	{
		const char *m_pszQuestion;
		int m_nWithout;
		int m_nWith;
	} cases[] = {
		{"FindAttachment eyes", pWithout->FindAttachment("eyes"), pWith->FindAttachment("EYES")},
		{"FindAttachment none", pWithout->FindAttachment("none"), pWith->FindAttachment("none")},
		{"eye attachment", pWithout->m_nEyeAttachment, pWith->m_nEyeAttachment},
		{"FindPoseParameter", pWithout->FindPoseParameter("mouth"), pWith->FindPoseParameter("Mouth")},
		{"LookupBone", pWithout->LookupBone("root"), pWith->LookupBone("root")},
		{"SequenceActivity", pWithout->SequenceActivity(0), pWith->SequenceActivity(-1)},
		{"FindSequence", pWithout->FindSequence("once"), pWith->FindSequence("once")},
		{"attachment poses", static_cast<int>(pWithout->m_AttachmentPoses.size()),
		 static_cast<int>(pWith->m_AttachmentPoses.size())},
	};
	// Each row holds the answers without and with a model. Attachments count from 1, so "eyes" is
	// 1, and a name the model lacks gives 0, while having no model gives -1. FindPoseParameter and
	// FindSequence answer 0 without a model, which is also a valid index, so callers cannot tell
	// the two apart by the result. "EYES" and "Mouth" show that those lookups ignore case.
	const int expected[][2] = {{-1, 1}, {-1, 0}, {0, 1}, {0, 0}, {-1, 0}, {-1, -1}, {0, kOnce}, {0, 2}};
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		EXPECT_EQ(cases[i].m_nWithout, expected[i][0]) << cases[i].m_pszQuestion;
		EXPECT_EQ(cases[i].m_nWith, expected[i][1]) << cases[i].m_pszQuestion;
	}
	EXPECT_STREQ(pWithout->SequenceName(0), "No model!");
	EXPECT_STREQ(pWith->SequenceName(-1), "Not Found!");
	EXPECT_STREQ(pWith->SequenceName(kOnce), "once");
}

TEST_F(BaseAnimatingTest, PoseParametersAreStoredNormalisedAndStartAtTheRawZero)
{
	auto *pEntity = Animated(1);
	// The range is 40 wide and raw 0 lies 10 above its lower end: 10 / 40 = 0.25.
	EXPECT_FLOAT_EQ(pEntity->m_flPoseParameter[0], 0.25f) << "raw 0 in -10..30";
	const struct
	{
		float m_flRaw;
		float m_flStored;
	} cases[] = {{-10.0f, 0.0f}, {30.0f, 1.0f}, {10.0f, 0.5f}};
	// Both ends of the range and its middle: raw 10 lies 20 above -10, and 20 / 40 = 0.5.
	for (const auto &c : cases)
	{
		pEntity->SetPoseParameter("mouth", c.m_flRaw);
		EXPECT_FLOAT_EQ(pEntity->m_flPoseParameter[0], c.m_flStored) << c.m_flRaw;
	}
	EXPECT_FLOAT_EQ(pEntity->SetPoseParameterByIndex(-1, 7.0f), 7.0f) << "a negative index changes nothing";
}

TEST_F(BaseAnimatingTest, AReceivedForceBoneOutsideTheModelIsNoBone)
{
	auto *pEntity = Animated(1);
	const struct
	{
		int m_nReceived;
		int m_nBone;
	} cases[] = {{0, 0}, {1, -1}, {-1, -1}, {255, -1}};
	// The model has one bone, so 0 is the only valid index and 1 the first beyond it. The raw
	// field is written directly, so the range check must happen when GetForceBone is asked.
	for (const auto &c : cases)
	{
		pEntity->m_nForceBone = c.m_nReceived;
		EXPECT_EQ(pEntity->GetForceBone(), c.m_nBone) << c.m_nReceived;
	}
}

TEST_F(BaseAnimatingTest, OnlyALightingPositionGivesALightingOffset)
{
	auto *pEntity = Animated(1);
	auto *pOther = Networked<C_BaseEntity>(2);
	auto *pLighting = Networked<C_InfoLightingRelative>(3);
	Matrix3x4 offset;
	EXPECT_FALSE(pEntity->GetLightingOffset(offset)) << "no lighting origin";
	// A handle to a live entity is not enough: its class must be the lighting one, or the offset
	// is refused.
	pEntity->m_hLightingOrigin = pOther;
	EXPECT_FALSE(pEntity->GetLightingOffset(offset)) << "an entity of another class";
	pEntity->m_hLightingOrigin = pLighting;
	EXPECT_TRUE(pEntity->GetLightingOffset(offset));
	EXPECT_FLOAT_EQ(offset[0][0], 1.0f) << "without a landmark the identity";
}

TEST_F(BaseAnimatingTest, AnEntityEnteringTheViewDoesNotReplayWhatWasPending)
{
	auto *pEntity = Animated<CRecordingAnimating>(1);
	pEntity->AddToLeafSystem();
	pEntity->m_nSequence = kEvents;
	// Both parities are moved on without the entity having acted on them, which is how a pending
	// flash and a pending event reset look.
	pEntity->m_nMuzzleFlashParity = 2;
	pEntity->m_nResetEventsParity = 3;
	// Entering the view marks both parities as seen and moves the event cursor to the current
	// sequence.
	pEntity->NotifyShouldTransmit(TRANSMIT_STARTS);
	EXPECT_EQ(pEntity->m_nSeenMuzzleFlashParity, 2);
	EXPECT_EQ(pEntity->m_nSeenResetEventsParity, 3);
	EXPECT_EQ(pEntity->m_nEventCursorSequence, kEvents);
	// The model's events lie at 0, 0.5, 0.6 and 0.97, so none falls between 0.2 and 0.3, and
	// anything fired could only be a replay.
	pEntity->m_flEventCursorCycle = 0.2f;
	pEntity->m_flCycle = 0.3f;
	pEntity->DoAnimationEvents();
	EXPECT_EQ(pEntity->m_nMuzzleFlashes, 0);
	EXPECT_TRUE(pEntity->m_Fired.empty());
}

TEST_F(BaseAnimatingTest, EachCablesEntryOfTheModelHangsARope)
{
	// Set before the entity gets its model, because the ropes are made from this text when the
	// model is set.
	m_AnimModelInfo.m_pszKeyValues = R"(
"prop_data" { "base" "Metal.Small" }
"Cables"
{
	"Cable" { "NumSegments" "6" "Material" "cable/black" "Width" "1.5" "StartAttachment" "eyes"
			  "EndAttachment" "muzzle" "Length" "40" "TextureScale" "2" }
	"Cable" { "NumSegments" "2" "StartAttachment" "nowhere" "EndAttachment" "EYES" }
}
)";
	auto *pEntity = Animated(1);
	ASSERT_EQ(pEntity->m_CableRopes.size(), 2u);
	const auto *pFirst = static_cast<const C_RopeKeyframe *>(pEntity->m_CableRopes[0].Get());
	ASSERT_NE(pFirst, nullptr);
	EXPECT_EQ(pFirst->m_nSegments, 6);
	EXPECT_FLOAT_EQ(pFirst->m_Width, 1.5f);
	// Attachment numbers start at 1, in the order the model adds them: "eyes" is 1 and "muzzle" 2.
	EXPECT_EQ(pFirst->m_iStartAttachment, 1);
	EXPECT_EQ(pFirst->m_iEndAttachment, 2);
	EXPECT_EQ(pFirst->m_RopeLength, 40);
	EXPECT_FLOAT_EQ(pFirst->m_TextureScale, 2.0f);
	// Both ends hang on the entity itself; only the attachments tell them apart.
	EXPECT_EQ(pFirst->m_hStartPoint.Get(), pEntity);
	EXPECT_EQ(pFirst->m_hEndPoint.Get(), pEntity);
	const auto *pSecond = static_cast<const C_RopeKeyframe *>(pEntity->m_CableRopes[1].Get());
	ASSERT_NE(pSecond, nullptr);
	EXPECT_EQ(pSecond->m_iStartAttachment, 0) << "no attachment of that name";
	EXPECT_EQ(pSecond->m_iEndAttachment, 1);
	EXPECT_EQ(pSecond->m_nSegments, 2);

	// With the text gone, changing to the sprite model and back is a real model change that has no
	// cables to build.
	m_AnimModelInfo.m_pszKeyValues = nullptr;
	pEntity->SetModelIndex(kSpriteModel);
	pEntity->SetModelIndex(kStudioModel);
	EXPECT_TRUE(pEntity->m_CableRopes.empty()) << "a new model makes its own ropes";
	// Checks the global list of ropes too, since an emptied m_CableRopes alone would not show that
	// the ropes were destroyed.
	EXPECT_EQ(C_RopeKeyframe::FirstRope(), nullptr) << "the old model's ropes are gone";
}

TEST_F(BaseAnimatingTest, TheBoneFollowerReceivesItsModelAndSolid)
{
	const RecvPropTable &table = *C_BoneFollower::GetRecvTable();
	EXPECT_STREQ(table.m_pNetTableName, "DT_BoneFollower");
	// Compares the names in order, so reordering or renaming a received field fails here.
	EXPECT_EQ(RecvPropNames(table), (std::vector<std::string>{"baseclass", "m_modelIndex", "m_solidIndex"}));
	// The network name has no underscore, unlike the C++ class name.
	EXPECT_STREQ(C_BoneFollower::GetClientClassStatic()->m_pNetworkName, "CBoneFollower");
}
} // namespace
