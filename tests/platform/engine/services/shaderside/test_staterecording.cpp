// Each operation of the state objects is logged under its own place in its
// interface's table: the position a shader built against the interface calls.
#include "engine/services/shaderside/dynamicstaterecorder.h"
#include "engine/services/shaderside/shadowstaterecorder.h"

#include "vtableslot.h"

#include <functional>
#include <gtest/gtest.h>

namespace shadersidetest
{
namespace
{
// What the operations are given to read from and write into.
float g_flValues[64] = {};
// The integer counterpart. It is writable because queries such as GetViewport and GetScreenSize
// store into it, while SetVertexLayout and SetIntegerConstant read from it. No test looks at the
// contents afterwards, so it does not matter that one call may pass the same array for several
// results or that earlier calls leave values behind.
int g_nValues[64] = {};

// One row of a test table: an operation's name, its place in the interface and a way to call it.
// It is a template over the interface, so the shadow and the dynamic state tables can share one
// checking function. The three parts are written separately and nothing ties them together, so a
// new row must name the same operation in each of them.
template <typename Interface> struct StateCall_t
{
	// Only printed when a row fails. It is not compared with anything, so a wrong name here would
	// not fail a test but would point to the wrong operation.
	const char *m_pszName;
	// Worked out by SlotOf from the interface's declaration and not typed in as a number. If an
	// operation moves in the interface, this value moves with it, and the recorder fails until it
	// logs the new place. The fixed numbers are held by the slot tests.
	int m_nSlot;
	// Takes the interface and not the recorder, so the call goes through the virtual table just as
	// a shader's call does. Each lambda has a type of its own, and std::function lets them all sit
	// in one vector.
	std::function<void(Interface &)> m_Call;
};

// The caller names the recorder type and the interface is deduced from the table, which is why
// Recorder comes first in the parameter list. A recorder has to be default-constructible, usable
// as the interface, and offer Log(). Each row is made on its own recorder and must leave exactly
// one entry, carrying the row's place.
template <typename Recorder, typename Interface>
void ExpectLoggedAtTheirSlots(const std::vector<StateCall_t<Interface>> &calls, int nSlots)
{
	// Ties the table's length to the size of the interface, so a row dropped by accident is
	// noticed. It counts rows and not different places, so each operation needs exactly one row.
	// Being an EXPECT, it still lets the rows that are there be checked.
	EXPECT_EQ(static_cast<int>(calls.size()), nSlots);
	// The rows are independent of each other. Their order has no effect on the result, since each
	// one carries the place it expects.
	for (const StateCall_t<Interface> &call : calls)
	{
		// A new recorder for each row starts with an empty log, so the entry of this call is
		// always entry 0. Sharing one recorder would make the size check below fail from the
		// second row on, and state set by one operation could influence the next.
		Recorder recorder;
		// The recorder is passed as a reference to its interface here, so the override that runs
		// is chosen by virtual dispatch.
		call.m_Call(recorder);
		// Exactly one entry. None would mean the operation is not logged, and two could mean it is
		// carried out by calling another logged operation, which a shader never called. The ASSERT
		// is needed because entry 0 is read next. It leaves this function at once, so the rows
		// after a failing one are not checked in that run.
		ASSERT_EQ(recorder.Log().Calls().size(), 1u) << call.m_pszName;
		// Only the position is compared, not the text of the arguments. For SetFogMode the row
		// expects 45, so a recorder that logged 44 would fail here under that name. A wrong place
		// does not stop the loop, so one run lists all of them.
		EXPECT_EQ(recorder.Log().Calls()[0].m_nPosition, call.m_nSlot) << call.m_pszName;
	}
}

// The draw tests compare whole lists of positions and rely on these numbers. An operation logged
// under its neighbour's place would make a recorded draw read as a different one, and this test
// finds that for every operation, including those the test shader never calls.
TEST(StateRecordingTest, ShadowStateCallsAreLoggedAtTheirSlots)
{
	// The rows follow the interface's table from ResetToDefaults at 0 to SetFogMode at 45, which
	// makes a gap easy to spot. The arguments are plain fillers, 1 or true in nearly every row,
	// because only the position is checked. Sampler calls use sampler 1, and SetVertexLayout gets
	// a real array, so that a recorder which looks at its arguments has something valid to read.
	const std::vector<StateCall_t<IShaderShadowState>> calls = {
	    {"ResetToDefaults", SlotOf(&IShaderShadowState::ResetToDefaults),
	     [](IShaderShadowState &state) { state.ResetToDefaults(); }},
	    {"SetDepthCompare", SlotOf(&IShaderShadowState::SetDepthCompare),
	     [](IShaderShadowState &state) { state.SetDepthCompare(1); }},
	    {"EnableDepthWrite", SlotOf(&IShaderShadowState::EnableDepthWrite),
	     [](IShaderShadowState &state) { state.EnableDepthWrite(true); }},
	    {"EnableDepthTest", SlotOf(&IShaderShadowState::EnableDepthTest),
	     [](IShaderShadowState &state) { state.EnableDepthTest(true); }},
	    {"EnableDepthBias", SlotOf(&IShaderShadowState::EnableDepthBias),
	     [](IShaderShadowState &state) { state.EnableDepthBias(true); }},
	    {"EnableColourWrite", SlotOf(&IShaderShadowState::EnableColourWrite),
	     [](IShaderShadowState &state) { state.EnableColourWrite(true); }},
	    {"EnableAlphaWrite", SlotOf(&IShaderShadowState::EnableAlphaWrite),
	     [](IShaderShadowState &state) { state.EnableAlphaWrite(true); }},
	    {"EnableVertexColour", SlotOf(&IShaderShadowState::EnableVertexColour),
	     [](IShaderShadowState &state) { state.EnableVertexColour(true); }},
	    {"EnableSrgbWrite", SlotOf(&IShaderShadowState::EnableSrgbWrite),
	     [](IShaderShadowState &state) { state.EnableSrgbWrite(true); }},
	    {"EnableSrgbRead", SlotOf(&IShaderShadowState::EnableSrgbRead),
	     [](IShaderShadowState &state) { state.EnableSrgbRead(1, true); }},
	    {"EnableLinearFilter", SlotOf(&IShaderShadowState::EnableLinearFilter),
	     [](IShaderShadowState &state) { state.EnableLinearFilter(1, true); }},
	    {"EnableClamp", SlotOf(&IShaderShadowState::EnableClamp),
	     [](IShaderShadowState &state) { state.EnableClamp(1, true); }},
	    {"EnableScissor", SlotOf(&IShaderShadowState::EnableScissor),
	     [](IShaderShadowState &state) { state.EnableScissor(true); }},
	    {"EnableSampleCounting", SlotOf(&IShaderShadowState::EnableSampleCounting),
	     [](IShaderShadowState &state) { state.EnableSampleCounting(true); }},
	    {"SetDepthBiasAmount", SlotOf(&IShaderShadowState::SetDepthBiasAmount),
	     [](IShaderShadowState &state) { state.SetDepthBiasAmount(1.0f, 1.0f); }},
	    {"EnableBlending", SlotOf(&IShaderShadowState::EnableBlending),
	     [](IShaderShadowState &state) { state.EnableBlending(true); }},
	    {"SetBlendFactors", SlotOf(&IShaderShadowState::SetBlendFactors),
	     [](IShaderShadowState &state) { state.SetBlendFactors(1, 1); }},
	    {"EnableSeparateAlphaBlending", SlotOf(&IShaderShadowState::EnableSeparateAlphaBlending),
	     [](IShaderShadowState &state) { state.EnableSeparateAlphaBlending(true); }},
	    {"SetAlphaBlendFactors", SlotOf(&IShaderShadowState::SetAlphaBlendFactors),
	     [](IShaderShadowState &state) { state.SetAlphaBlendFactors(1, 1); }},
	    {"SetFillMode", SlotOf(&IShaderShadowState::SetFillMode),
	     [](IShaderShadowState &state) { state.SetFillMode(1, 1); }},
	    {"EnableBackFaceCulling", SlotOf(&IShaderShadowState::EnableBackFaceCulling),
	     [](IShaderShadowState &state) { state.EnableBackFaceCulling(true); }},
	    {"SetClockwiseFrontFaces", SlotOf(&IShaderShadowState::SetClockwiseFrontFaces),
	     [](IShaderShadowState &state) { state.SetClockwiseFrontFaces(true); }},
	    {"EnableUserClip", SlotOf(&IShaderShadowState::EnableUserClip),
	     [](IShaderShadowState &state) { state.EnableUserClip(true); }},
	    {"SetVertexLayout", SlotOf(&IShaderShadowState::SetVertexLayout),
	     [](IShaderShadowState &state) { state.SetVertexLayout(1, 1, g_nValues, 1, 1); }},
	    {"SetVertexProgram", SlotOf(&IShaderShadowState::SetVertexProgram),
	     [](IShaderShadowState &state) { state.SetVertexProgram("name", 1); }},
	    {"SetPixelProgram", SlotOf(&IShaderShadowState::SetPixelProgram),
	     [](IShaderShadowState &state) { state.SetPixelProgram("name", 1); }},
	    {"EnableAlphaToCoverage", SlotOf(&IShaderShadowState::EnableAlphaToCoverage),
	     [](IShaderShadowState &state) { state.EnableAlphaToCoverage(true); }},
	    {"EnablePointSprites", SlotOf(&IShaderShadowState::EnablePointSprites),
	     [](IShaderShadowState &state) { state.EnablePointSprites(true); }},
	    {"EnableDepthClamp", SlotOf(&IShaderShadowState::EnableDepthClamp),
	     [](IShaderShadowState &state) { state.EnableDepthClamp(true); }},
	    {"SetLineWidth", SlotOf(&IShaderShadowState::SetLineWidth),
	     [](IShaderShadowState &state) { state.SetLineWidth(1.0f); }},
	    {"EnableAlphaTest", SlotOf(&IShaderShadowState::EnableAlphaTest),
	     [](IShaderShadowState &state) { state.EnableAlphaTest(true); }},
	    {"SetAlphaTestCompare", SlotOf(&IShaderShadowState::SetAlphaTestCompare),
	     [](IShaderShadowState &state) { state.SetAlphaTestCompare(1, 1.0f); }},
	    {"EnableSampler", SlotOf(&IShaderShadowState::EnableSampler),
	     [](IShaderShadowState &state) { state.EnableSampler(1, true); }},
	    {"EnableMipMaps", SlotOf(&IShaderShadowState::EnableMipMaps),
	     [](IShaderShadowState &state) { state.EnableMipMaps(1, true); }},
	    {"SetAnisotropy", SlotOf(&IShaderShadowState::SetAnisotropy),
	     [](IShaderShadowState &state) { state.SetAnisotropy(1, 1); }},
	    {"EnableDepthCompareSampling", SlotOf(&IShaderShadowState::EnableDepthCompareSampling),
	     [](IShaderShadowState &state) { state.EnableDepthCompareSampling(1, true); }},
	    {"EnableVertexSampler", SlotOf(&IShaderShadowState::EnableVertexSampler),
	     [](IShaderShadowState &state) { state.EnableVertexSampler(1, true); }},
	    {"SetOutputScale", SlotOf(&IShaderShadowState::SetOutputScale),
	     [](IShaderShadowState &state) { state.SetOutputScale(1.0f); }},
	    {"EnableDithering", SlotOf(&IShaderShadowState::EnableDithering),
	     [](IShaderShadowState &state) { state.EnableDithering(true); }},
	    {"EnableFrameRead", SlotOf(&IShaderShadowState::EnableFrameRead),
	     [](IShaderShadowState &state) { state.EnableFrameRead(true); }},
	    {"SetBlendConstant", SlotOf(&IShaderShadowState::SetBlendConstant),
	     [](IShaderShadowState &state) { state.SetBlendConstant(1.0f, 1.0f, 1.0f, 1.0f); }},
	    {"EnableStencil", SlotOf(&IShaderShadowState::EnableStencil),
	     [](IShaderShadowState &state) { state.EnableStencil(true); }},
	    {"SetDepthRange", SlotOf(&IShaderShadowState::SetDepthRange),
	     [](IShaderShadowState &state) { state.SetDepthRange(1.0f, 1.0f); }},
	    {"EnableMultisample", SlotOf(&IShaderShadowState::EnableMultisample),
	     [](IShaderShadowState &state) { state.EnableMultisample(true); }},
	    {"SetPointSize", SlotOf(&IShaderShadowState::SetPointSize),
	     [](IShaderShadowState &state) { state.SetPointSize(1.0f); }},
	    {"SetFogMode", SlotOf(&IShaderShadowState::SetFogMode), [](IShaderShadowState &state) { state.SetFogMode(1); }},
	};
	// The places run from 0 to 45, which makes 46. An operation added to the interface needs a row
	// above and a higher number here. With neither, the table and the number would still agree and
	// the new operation would go unchecked.
	ExpectLoggedAtTheirSlots<CShadowStateRecorder>(calls, 46);
}

// Queries are held to the same rule as the operations that set something: CurrentPass or
// GetScreenSize must leave an entry too, although it changes no state. The draw test depends on
// that, as its dynamic log begins with the CurrentPass query at 58.
TEST(StateRecordingTest, DynamicStateCallsAreLoggedAtTheirSlots)
{
	// The rows run from SetModelMatrix at 0 to CurrentPass at 58. Results of queries are thrown
	// away, and those that answer through pointers write into the shared arrays. Constant calls
	// use register 1 and a count of 1, so they stay well inside the registers and are not turned
	// down for their range. SetPointSize and SetBlendConstant exist in the shadow interface as
	// well, so each row has to take its slot from IShaderDynamicState.
	const std::vector<StateCall_t<IShaderDynamicState>> calls = {
	    {"SetModelMatrix", SlotOf(&IShaderDynamicState::SetModelMatrix),
	     [](IShaderDynamicState &state) { state.SetModelMatrix(g_flValues); }},
	    {"BindLightmap", SlotOf(&IShaderDynamicState::BindLightmap),
	     [](IShaderDynamicState &state) { state.BindLightmap(1); }},
	    {"BindWhiteTexture", SlotOf(&IShaderDynamicState::BindWhiteTexture),
	     [](IShaderDynamicState &state) { state.BindWhiteTexture(1); }},
	    {"BindBlackTexture", SlotOf(&IShaderDynamicState::BindBlackTexture),
	     [](IShaderDynamicState &state) { state.BindBlackTexture(1); }},
	    {"BindFrameCopy", SlotOf(&IShaderDynamicState::BindFrameCopy),
	     [](IShaderDynamicState &state) { state.BindFrameCopy(1, 1); }},
	    {"BindFlatNormalMap", SlotOf(&IShaderDynamicState::BindFlatNormalMap),
	     [](IShaderDynamicState &state) { state.BindFlatNormalMap(1); }},
	    {"BindTargetTexture", SlotOf(&IShaderDynamicState::BindTargetTexture),
	     [](IShaderDynamicState &state) { state.BindTargetTexture(1, "name"); }},
	    {"BindShadowDepthTexture", SlotOf(&IShaderDynamicState::BindShadowDepthTexture),
	     [](IShaderDynamicState &state) { state.BindShadowDepthTexture(1); }},
	    {"SetVertexVariant", SlotOf(&IShaderDynamicState::SetVertexVariant),
	     [](IShaderDynamicState &state) { state.SetVertexVariant(1, 1); }},
	    {"SetAmbientLight", SlotOf(&IShaderDynamicState::SetAmbientLight),
	     [](IShaderDynamicState &state) { state.SetAmbientLight(1.0f, 1.0f, 1.0f); }},
	    {"SetLightCount", SlotOf(&IShaderDynamicState::SetLightCount),
	     [](IShaderDynamicState &state) { state.SetLightCount(1); }},
	    {"SetLight", SlotOf(&IShaderDynamicState::SetLight),
	     [](IShaderDynamicState &state) { state.SetLight(1, g_flValues, g_flValues); }},
	    {"SetColourModulation", SlotOf(&IShaderDynamicState::SetColourModulation),
	     [](IShaderDynamicState &state) { state.SetColourModulation(g_flValues); }},
	    {"SceneFogMode", SlotOf(&IShaderDynamicState::SceneFogMode),
	     [](IShaderDynamicState &state) { state.SceneFogMode(); }},
	    {"GetFogColour", SlotOf(&IShaderDynamicState::GetFogColour),
	     [](IShaderDynamicState &state) { state.GetFogColour(g_flValues); }},
	    {"GetFogRange", SlotOf(&IShaderDynamicState::GetFogRange),
	     [](IShaderDynamicState &state) { state.GetFogRange(g_flValues, g_flValues); }},
	    {"GetViewOrigin", SlotOf(&IShaderDynamicState::GetViewOrigin),
	     [](IShaderDynamicState &state) { state.GetViewOrigin(g_flValues); }},
	    {"GetViewForward", SlotOf(&IShaderDynamicState::GetViewForward),
	     [](IShaderDynamicState &state) { state.GetViewForward(g_flValues); }},
	    {"GetModelMatrix", SlotOf(&IShaderDynamicState::GetModelMatrix),
	     [](IShaderDynamicState &state) { state.GetModelMatrix(g_flValues); }},
	    {"GetViewMatrix", SlotOf(&IShaderDynamicState::GetViewMatrix),
	     [](IShaderDynamicState &state) { state.GetViewMatrix(g_flValues); }},
	    {"GetProjectionMatrix", SlotOf(&IShaderDynamicState::GetProjectionMatrix),
	     [](IShaderDynamicState &state) { state.GetProjectionMatrix(g_flValues); }},
	    {"CurrentTime", SlotOf(&IShaderDynamicState::CurrentTime),
	     [](IShaderDynamicState &state) { state.CurrentTime(); }},
	    {"FrameNumber", SlotOf(&IShaderDynamicState::FrameNumber),
	     [](IShaderDynamicState &state) { state.FrameNumber(); }},
	    {"SetTextureTransform", SlotOf(&IShaderDynamicState::SetTextureTransform),
	     [](IShaderDynamicState &state) { state.SetTextureTransform(1, g_flValues); }},
	    {"SetBoneMatrices", SlotOf(&IShaderDynamicState::SetBoneMatrices),
	     [](IShaderDynamicState &state) { state.SetBoneMatrices(g_flValues, 1); }},
	    {"SetHeightClip", SlotOf(&IShaderDynamicState::SetHeightClip),
	     [](IShaderDynamicState &state) { state.SetHeightClip(1.0f, true); }},
	    {"SetUserClipPlane", SlotOf(&IShaderDynamicState::SetUserClipPlane),
	     [](IShaderDynamicState &state) { state.SetUserClipPlane(g_flValues); }},
	    {"SetAlphaReference", SlotOf(&IShaderDynamicState::SetAlphaReference),
	     [](IShaderDynamicState &state) { state.SetAlphaReference(1.0f); }},
	    {"SetPointSize", SlotOf(&IShaderDynamicState::SetPointSize),
	     [](IShaderDynamicState &state) { state.SetPointSize(1.0f); }},
	    {"SetDepthOffset", SlotOf(&IShaderDynamicState::SetDepthOffset),
	     [](IShaderDynamicState &state) { state.SetDepthOffset(1.0f); }},
	    {"GetViewport", SlotOf(&IShaderDynamicState::GetViewport),
	     [](IShaderDynamicState &state) { state.GetViewport(g_nValues, g_nValues, g_nValues, g_nValues); }},
	    {"GetTargetSize", SlotOf(&IShaderDynamicState::GetTargetSize),
	     [](IShaderDynamicState &state) { state.GetTargetSize(g_nValues, g_nValues); }},
	    {"IsDrawingToTarget", SlotOf(&IShaderDynamicState::IsDrawingToTarget),
	     [](IShaderDynamicState &state) { state.IsDrawingToTarget(); }},
	    {"CurrentMaterialName", SlotOf(&IShaderDynamicState::CurrentMaterialName),
	     [](IShaderDynamicState &state) { state.CurrentMaterialName(); }},
	    {"GetDepthRange", SlotOf(&IShaderDynamicState::GetDepthRange),
	     [](IShaderDynamicState &state) { state.GetDepthRange(g_flValues, g_flValues); }},
	    {"SetVertexColourScale", SlotOf(&IShaderDynamicState::SetVertexColourScale),
	     [](IShaderDynamicState &state) { state.SetVertexColourScale(1.0f); }},
	    {"SetWaterHeight", SlotOf(&IShaderDynamicState::SetWaterHeight),
	     [](IShaderDynamicState &state) { state.SetWaterHeight(1.0f); }},
	    {"SetEyePosition", SlotOf(&IShaderDynamicState::SetEyePosition),
	     [](IShaderDynamicState &state) { state.SetEyePosition(g_flValues); }},
	    {"SetBooleanConstant", SlotOf(&IShaderDynamicState::SetBooleanConstant),
	     [](IShaderDynamicState &state) { state.SetBooleanConstant(1, true); }},
	    {"SetVertexConstant", SlotOf(&IShaderDynamicState::SetVertexConstant),
	     [](IShaderDynamicState &state) { state.SetVertexConstant(1, g_flValues, 1, 1); }},
	    {"SetPixelConstant", SlotOf(&IShaderDynamicState::SetPixelConstant),
	     [](IShaderDynamicState &state) { state.SetPixelConstant(1, g_flValues, 1, 1); }},
	    {"SetIntegerConstant", SlotOf(&IShaderDynamicState::SetIntegerConstant),
	     [](IShaderDynamicState &state) { state.SetIntegerConstant(1, g_nValues, 1); }},
	    {"GetVertexConstant", SlotOf(&IShaderDynamicState::GetVertexConstant),
	     [](IShaderDynamicState &state) { state.GetVertexConstant(1, g_flValues); }},
	    {"GetPixelConstant", SlotOf(&IShaderDynamicState::GetPixelConstant),
	     [](IShaderDynamicState &state) { state.GetPixelConstant(1, g_flValues); }},
	    {"OverrideFogColour", SlotOf(&IShaderDynamicState::OverrideFogColour),
	     [](IShaderDynamicState &state) { state.OverrideFogColour(1.0f, 1.0f, 1.0f); }},
	    {"OverrideFogRange", SlotOf(&IShaderDynamicState::OverrideFogRange),
	     [](IShaderDynamicState &state) { state.OverrideFogRange(1.0f, 1.0f); }},
	    {"SetBlendConstant", SlotOf(&IShaderDynamicState::SetBlendConstant),
	     [](IShaderDynamicState &state) { state.SetBlendConstant(1.0f, 1.0f, 1.0f, 1.0f); }},
	    {"SetScissor", SlotOf(&IShaderDynamicState::SetScissor),
	     [](IShaderDynamicState &state) { state.SetScissor(1, 1, 1, 1); }},
	    {"SetToneMapScale", SlotOf(&IShaderDynamicState::SetToneMapScale),
	     [](IShaderDynamicState &state) { state.SetToneMapScale(1.0f); }},
	    {"SetPixelVariant", SlotOf(&IShaderDynamicState::SetPixelVariant),
	     [](IShaderDynamicState &state) { state.SetPixelVariant(1); }},
	    {"CurrentVertexVariant", SlotOf(&IShaderDynamicState::CurrentVertexVariant),
	     [](IShaderDynamicState &state) { state.CurrentVertexVariant(); }},
	    {"GetScreenSize", SlotOf(&IShaderDynamicState::GetScreenSize),
	     [](IShaderDynamicState &state) { state.GetScreenSize(g_nValues, g_nValues); }},
	    {"IsHdrEnabled", SlotOf(&IShaderDynamicState::IsHdrEnabled),
	     [](IShaderDynamicState &state) { state.IsHdrEnabled(); }},
	    {"ToneMapScale", SlotOf(&IShaderDynamicState::ToneMapScale),
	     [](IShaderDynamicState &state) { state.ToneMapScale(); }},
	    {"InFlashlightPass", SlotOf(&IShaderDynamicState::InFlashlightPass),
	     [](IShaderDynamicState &state) { state.InFlashlightPass(); }},
	    {"InShadowDepthPass", SlotOf(&IShaderDynamicState::InShadowDepthPass),
	     [](IShaderDynamicState &state) { state.InShadowDepthPass(); }},
	    {"CurrentPixelVariant", SlotOf(&IShaderDynamicState::CurrentPixelVariant),
	     [](IShaderDynamicState &state) { state.CurrentPixelVariant(); }},
	    {"PassesDrawn", SlotOf(&IShaderDynamicState::PassesDrawn),
	     [](IShaderDynamicState &state) { state.PassesDrawn(); }},
	    {"CurrentPass", SlotOf(&IShaderDynamicState::CurrentPass),
	     [](IShaderDynamicState &state) { state.CurrentPass(); }},
	};
	// The places run from 0 to 58, which makes 59. As with the shadow table, the number and the
	// rows have to grow together when the interface does.
	ExpectLoggedAtTheirSlots<CDynamicStateRecorder>(calls, 59);
}
} // namespace
} // namespace shadersidetest
