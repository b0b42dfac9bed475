/*
 * Logs the calls a shader makes while it draws, each under a fixed number, and gathers the
 * textures and constants that go with the pass in progress. The binding calls end in Bind and the
 * float constant calls in SetConstants, which write into m_Pass; TakePass hands that over and
 * starts an empty pass. Queries are logged too, and are answered with fixed neutral values, with
 * the engine client's time and screen size, or with what the shader set earlier. Several setters
 * leave nothing behind but their log entry.
 */
#include "engine/services/shaderside/dynamicstaterecorder.h"

#include "engine/render/programregistry.h"
#include "engine/services/engineclient.h"
#include "engine/services/matrender/matrendercontext.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <utility>

namespace
{
// The identity is its own transpose, so it reads the same for row-major and column-major callers.
constexpr float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A null output is skipped, so a caller may leave out results it does not want; Put does the same
// for single values.
template <typename T> void Fill(T *pOut, int nCount, T value)
{
	if (pOut)
		std::fill(pOut, pOut + nCount, value);
}

template <typename T> void Put(T *pOut, T value)
{
	if (pOut)
		*pOut = value;
}

void PutIdentity(float *pflMatrix)
{
	if (pflMatrix)
		std::copy(IDENTITY, IDENTITY + 16, pflMatrix);
}

// A texture of one texel, made once.
DrawTexture_t OneTexel(const char *pszName, std::vector<uint8_t> texel)
{
	auto pImage = std::make_shared<CTextureImage>();
	pImage->m_strName = pszName;
	// One level of 1 by 1; both callers here pass four bytes for its single texel.
	pImage->m_Levels.push_back({1, 1, std::move(texel)});
	return DrawTexture_t{pImage, ""};
}

// Names a render target instead of carrying an image. Null becomes an empty name, because
// assigning a null pointer to a std::string is undefined.
DrawTexture_t TargetTexture(const char *pszTarget)
{
	DrawTexture_t texture;
	texture.m_strTarget = pszTarget ? pszTarget : "";
	return texture;
}
} // namespace

void CDynamicStateRecorder::Bind(int nSampler, DrawTexture_t texture)
{
	// The arrays in m_Pass have SAMPLER_COUNT entries, so an index outside them must stop here,
	// before the writes below.
	if (nSampler < 0 || nSampler >= DrawShading_t::SAMPLER_COUNT)
	{
		DevWarning("Shader pass: sampler %d is not one of 0 .. %d\n", nSampler, DrawShading_t::SAMPLER_COUNT - 1);
		return;
	}
	// The flag is kept apart from the texture because a default DrawTexture_t is itself a valid
	// binding, white; PassShading needs to tell it from a sampler nothing was bound at. Binding
	// the same sampler again replaces the earlier texture.
	m_Pass.m_bBound[nSampler] = true;
	m_Pass.m_Textures[nSampler] = std::move(texture);
}

void CDynamicStateRecorder::BindDrawTexture(int nSampler, DrawTexture_t texture)
{
	// Not logged here: CShaderDrawSession::BindTexture has already recorded the call in the system
	// log.
	Bind(nSampler, std::move(texture));
}

// Surfaces carry no lightmaps: they are lit per vertex, so a lightmap is white.
void CDynamicStateRecorder::BindLightmap(int nSampler)
{
	m_Log.Record(1, nSampler);
	Bind(nSampler, DrawTexture_t());
}

void CDynamicStateRecorder::BindWhiteTexture(int nSampler)
{
	m_Log.Record(2, nSampler);
	Bind(nSampler, DrawTexture_t());
}

void CDynamicStateRecorder::BindBlackTexture(int nSampler)
{
	m_Log.Record(3, nSampler);
	// Built at the first call and kept, so later binds reuse the same image instead of making a
	// new one.
	static const DrawTexture_t s_Black = OneTexel("__black", {0, 0, 0, 255});
	Bind(nSampler, s_Black);
}

// Frame copy n is the target the render context names for it; a copy it
// does not have reads copy 0.
void CDynamicStateRecorder::BindFrameCopy(int nSampler, int nCopy)
{
	m_Log.Record(4, nSampler, nCopy);
	const CMatRenderContext &context = CMatRenderContext::Get();
	const char *pszTarget = context.GetFrameBufferCopyTexture(nCopy);
	// A missing copy is recognised by its empty name, so this relies on the context giving a
	// string and not null.
	if (!pszTarget[0])
	{
		DevWarning("Shader pass: there is no frame copy %d; sampler %d reads copy 0\n", nCopy, nSampler);
		pszTarget = context.GetFrameBufferCopyTexture(0);
	}
	Bind(nSampler, TargetTexture(pszTarget));
}

void CDynamicStateRecorder::BindFlatNormalMap(int nSampler)
{
	m_Log.Record(5, nSampler);
	// With the usual 2c - 1 decoding, 128 gives about 0.004 and 255 gives 1, so the texel is a
	// normal pointing almost exactly along z.
	static const DrawTexture_t s_FlatNormal = OneTexel("__flat_normal", {128, 128, 255, 255});
	Bind(nSampler, s_FlatNormal);
}

void CDynamicStateRecorder::BindTargetTexture(int nSampler, const char *pszTarget)
{
	m_Log.Record(6, nSampler, pszTarget);
	Bind(nSampler, TargetTexture(pszTarget));
}

// No shadow-depth texture is drawn: nothing is in shadow.
void CDynamicStateRecorder::BindShadowDepthTexture(int nSampler)
{
	m_Log.Record(7, nSampler);
	Bind(nSampler, DrawTexture_t());
}

void CDynamicStateRecorder::SetVertexVariant(int nVariant, int nSkinBones)
{
	// The bone count goes no further than the log; the variant is kept for CurrentVertexVariant
	// until TakePass sets it back to 0.
	m_Log.Record(8, nVariant, nSkinBones);
	m_nVertexVariant = nVariant;
}

int CDynamicStateRecorder::SceneFogMode() const
{
	m_Log.Record(13);
	return 0;
}

void CDynamicStateRecorder::GetFogColour(float *pflColour) const
{
	m_Log.Record(14);
	Fill(pflColour, 3, 0.0f);
}

void CDynamicStateRecorder::GetFogRange(float *pflStart, float *pflEnd) const
{
	m_Log.Record(15);
	Put(pflStart, 0.0f);
	Put(pflEnd, 0.0f);
}

void CDynamicStateRecorder::GetViewOrigin(float *pflOrigin) const
{
	m_Log.Record(16);
	Fill(pflOrigin, 3, 0.0f);
}

void CDynamicStateRecorder::GetViewForward(float *pflForward) const
{
	m_Log.Record(17);
	// Cleared first and then given x = 1, so the answer is the unit vector (1, 0, 0); a zero
	// vector would have no direction to normalise.
	Fill(pflForward, 3, 0.0f);
	if (pflForward)
		pflForward[0] = 1.0f;
}

void CDynamicStateRecorder::GetModelMatrix(float *pflMatrix) const
{
	m_Log.Record(18);
	PutIdentity(pflMatrix);
}

void CDynamicStateRecorder::GetViewMatrix(float *pflMatrix) const
{
	m_Log.Record(19);
	PutIdentity(pflMatrix);
}

void CDynamicStateRecorder::GetProjectionMatrix(float *pflMatrix) const
{
	m_Log.Record(20);
	PutIdentity(pflMatrix);
}

float CDynamicStateRecorder::CurrentTime() const
{
	m_Log.Record(21);
	return EngineClient().Time();
}

int CDynamicStateRecorder::FrameNumber() const
{
	m_Log.Record(22);
	return 0;
}

void CDynamicStateRecorder::SetBoneMatrices(const float *pflMatrices, int nBones)
{
	// The log tells whether matrices were given and how many, not their values, and m_Pass
	// receives nothing of them.
	m_Log.Record(24, pflMatrices ? "matrices" : "null", nBones);
}

void CDynamicStateRecorder::GetViewport(int *pnX, int *pnY, int *pnWidth, int *pnHeight) const
{
	m_Log.Record(30);
	int nWidth = 0, nHeight = 0;
	// The viewport is the whole screen with its corner at 0, 0. The engine client fills
	// references, while each of the caller's pointers may be null, hence the locals.
	EngineClient().GetScreenSize(nWidth, nHeight);
	Put(pnX, 0);
	Put(pnY, 0);
	Put(pnWidth, nWidth);
	Put(pnHeight, nHeight);
}

void CDynamicStateRecorder::GetTargetSize(int *pnWidth, int *pnHeight) const
{
	m_Log.Record(31);
	int nWidth = 0, nHeight = 0;
	EngineClient().GetScreenSize(nWidth, nHeight);
	Put(pnWidth, nWidth);
	Put(pnHeight, nHeight);
}

bool CDynamicStateRecorder::IsDrawingToTarget() const
{
	m_Log.Record(32);
	return false;
}

const char *CDynamicStateRecorder::CurrentMaterialName() const
{
	m_Log.Record(33);
	// The pointer belongs to m_strMaterial, so it must not be used after the recorder is gone.
	return m_strMaterial.c_str();
}

void CDynamicStateRecorder::GetDepthRange(float *pflNear, float *pflFar) const
{
	m_Log.Record(34);
	Put(pflNear, 0.0f);
	Put(pflFar, 1.0f);
}

// Comparing with nLimit - nFirst avoids the overflow that nFirst + nRegisters could have for a
// huge count. With a limit of 8 and nFirst 6, 2 registers fit and 3 do not; 0 registers fit even
// at nFirst 8.
bool CDynamicStateRecorder::Fits(int nFirst, int nRegisters, int nLimit)
{
	return nFirst >= 0 && nRegisters >= 0 && nRegisters <= nLimit - nFirst;
}

void CDynamicStateRecorder::SetConstants(std::vector<float> &constants, int nLimit, const char *pszKind, int nFirst,
										 const float *pflValues, int nRegisters)
{
	// A range that sticks out is refused whole: registers below the limit are not set either. Null
	// values end in the same warning.
	if (!pflValues || !Fits(nFirst, nRegisters, nLimit))
	{
		DevWarning("Shader pass: %d %s registers from %d are not among its %d; not set\n", nRegisters, pszKind,
				   nFirst, nLimit);
		return;
	}
	// A register is four floats. Setting 3 registers from 2 gives nEnd = 20 and writes floats 8 to
	// 19; if the vector was empty, registers 0 and 1 become 0 through the resize.
	const size_t nEnd = static_cast<size_t>(nFirst + nRegisters) * 4;
	// The vector grows but is not cut back, since a shorter call would otherwise drop higher
	// registers set earlier in the pass.
	if (constants.size() < nEnd)
		constants.resize(nEnd, 0.0f);
	std::copy(pflValues, pflValues + static_cast<size_t>(nRegisters) * 4, constants.begin() + nFirst * 4);
}

// Reads back what the current pass has set so far. A register past the end of the vector or below
// 0 reads as four zeros, so asking early is allowed.
void CDynamicStateRecorder::GetConstant(const std::vector<float> &constants, int nRegister, float *pflValue)
{
	if (!pflValue)
		return;
	for (int i = 0; i < 4; ++i)
	{
		const size_t nIndex = static_cast<size_t>(nRegister) * 4 + i;
		// The sign is tested first: for a negative register nIndex is a wrapped number with no
		// meaning.
		pflValue[i] = nRegister >= 0 && nIndex < constants.size() ? constants[nIndex] : 0.0f;
	}
}

void CDynamicStateRecorder::SetVertexConstant(int nFirst, const float *pflValues, int nRegisters, int nMode)
{
	// Recording reads the values through the pointer at once, so a range that does not fit must
	// log none of them: 2 good registers log 8 floats, a bad range an empty list. The refused call
	// itself is still logged.
	const int nLogged = Fits(nFirst, nRegisters, CProgramRegistry::VERTEX_REGISTERS) ? nRegisters * 4 : 0;
	m_Log.Record(39, nFirst, ShaderFloats_t{pflValues, nLogged}, nRegisters, nMode);
	SetConstants(m_Pass.m_VertexConstants, CProgramRegistry::VERTEX_REGISTERS, "vertex", nFirst, pflValues, nRegisters);
}

void CDynamicStateRecorder::SetPixelConstant(int nFirst, const float *pflValues, int nRegisters, int nMode)
{
	const int nLogged = Fits(nFirst, nRegisters, CProgramRegistry::PIXEL_REGISTERS) ? nRegisters * 4 : 0;
	m_Log.Record(40, nFirst, ShaderFloats_t{pflValues, nLogged}, nRegisters, nMode);
	SetConstants(m_Pass.m_PixelConstants, CProgramRegistry::PIXEL_REGISTERS, "pixel", nFirst, pflValues, nRegisters);
}

void CDynamicStateRecorder::SetIntegerConstant(int nFirst, const int *pnValues, int nRegisters)
{
	// Integer constants reach the log and not m_Pass; the pixel register count bounds how many
	// values are read.
	const int nLogged = Fits(nFirst, nRegisters, CProgramRegistry::PIXEL_REGISTERS) ? nRegisters * 4 : 0;
	m_Log.Record(41, nFirst, ShaderInts_t{pnValues, nLogged}, nRegisters);
}

void CDynamicStateRecorder::GetVertexConstant(int nRegister, float *pflValue) const
{
	m_Log.Record(42, nRegister);
	GetConstant(m_Pass.m_VertexConstants, nRegister, pflValue);
}

void CDynamicStateRecorder::GetPixelConstant(int nRegister, float *pflValue) const
{
	m_Log.Record(43, nRegister);
	GetConstant(m_Pass.m_PixelConstants, nRegister, pflValue);
}

void CDynamicStateRecorder::SetPixelVariant(int nVariant)
{
	m_Log.Record(49, nVariant);
	m_nPixelVariant = nVariant;
}

int CDynamicStateRecorder::CurrentVertexVariant() const
{
	m_Log.Record(50);
	return m_nVertexVariant;
}

void CDynamicStateRecorder::GetScreenSize(int *pnWidth, int *pnHeight) const
{
	m_Log.Record(51);
	int nWidth = 0, nHeight = 0;
	EngineClient().GetScreenSize(nWidth, nHeight);
	Put(pnWidth, nWidth);
	Put(pnHeight, nHeight);
}

bool CDynamicStateRecorder::IsHdrEnabled() const
{
	m_Log.Record(52);
	return false;
}

float CDynamicStateRecorder::ToneMapScale() const
{
	m_Log.Record(53);
	return 1.0f;
}

bool CDynamicStateRecorder::InFlashlightPass() const
{
	m_Log.Record(54);
	return false;
}

bool CDynamicStateRecorder::InShadowDepthPass() const
{
	m_Log.Record(55);
	return false;
}

int CDynamicStateRecorder::CurrentPixelVariant() const
{
	m_Log.Record(56);
	return m_nPixelVariant;
}

int CDynamicStateRecorder::PassesDrawn() const
{
	m_Log.Record(57);
	return m_nPassesDrawn;
}

int CDynamicStateRecorder::CurrentPass() const
{
	m_Log.Record(58);
	// The number of passes taken is also the zero-based index of the one being gathered: after two
	// TakePass calls, this and PassesDrawn both give 2.
	return m_nPassesDrawn;
}

ShaderPassInputs_t CDynamicStateRecorder::TakePass()
{
	// Counts each pass handed over, including one that CShaderDrawSession::DrawPass then leaves
	// out.
	++m_nPassesDrawn;
	m_nVertexVariant = 0;
	m_nPixelVariant = 0;
	// The exchange leaves a default pass behind, so constants, textures and bound flags do not
	// carry over into the next one. The log and the material name stay.
	return std::exchange(m_Pass, ShaderPassInputs_t());
}
