/*
 * Turns material-system calls into items of the frame's draw list; nothing is painted here.
 * Content goes through BeginContent, which opens the target's view, loads that view's matrices and
 * records waiting state before the item is added. Matrix calls sync with the destination view
 * before they read or change a stack, and fog and clip setters record at once or wait until a view
 * is open. The bound material, open query and depth range are shared state that RecordMesh reads
 * at the draw. Occlusion answers and read-back pixels come from the painter, not the recorder.
 */
#include "engine/services/matrender/matrendercontext.h"

#include "engine/render/drawlistpainter.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/materialshading.h"
#include "engine/services/matrender/framereadback.h"
#include "engine/services/matrender/viewstackmatrices.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace
{
// Depth ranges ending before this draw in front of everything else.
constexpr float FRONT_DEPTH_RANGE_END = 0.5f;

// Element [row][column] goes to column * 4 + row, so a translation held in [0][3], [1][3], [2][3]
// lands at 12, 13 and 14.
void ToColumnMajorArray(const Matrix4x4 &matrix, float flOut[16])
{
	for (int column = 0; column < 4; ++column)
		for (int row = 0; row < 4; ++row)
			flOut[column * 4 + row] = matrix[row][column];
}

// Compares without a tolerance: a matrix even slightly off the identity is still carried by the
// item.
bool IsExactIdentity(const Matrix4x4 &matrix)
{
	for (int row = 0; row < 4; ++row)
		for (int column = 0; column < 4; ++column)
			if (matrix[row][column] != (row == column ? 1.0f : 0.0f))
				return false;
	return true;
}

// Lets names from callers and materials go into a std::string, which must not be built from null.
const char *NameOrEmpty(const char *pszName)
{
	return pszName ? pszName : "";
}
} // namespace

CMatRenderContext &CMatRenderContext::Get()
{
	static CMatRenderContext s_Context;
	return s_Context;
}

// m_Targets is declared before m_Views and so is already built when it is passed in. The mesh's
// draw function captures this, so drawing the shared mesh lands in RecordMesh of this very object.
CMatRenderContext::CMatRenderContext()
	: m_Views(m_Targets), m_Mesh([this](const CDynamicMesh &mesh) { RecordMesh(mesh); })
{
	m_strFrameBufferCopies[0] = "_rt_FullFrameFB";
	// Copy 0 has no number; the others become _rt_FullFrameFB1 to _rt_FullFrameFB3.
	for (int copy = 1; copy < FRAME_BUFFER_COPIES; ++copy)
		m_strFrameBufferCopies[copy] = "_rt_FullFrameFB" + std::to_string(copy);
	m_ScreenView.m_b2D = true;
	m_ScreenView.m_nWidth = m_Targets.ScreenWidth();
	m_ScreenView.m_nHeight = m_Targets.ScreenHeight();
}

void CMatRenderContext::SetScreenSize(int nWidth, int nHeight)
{
	m_Targets.SetScreenSize(nWidth, nHeight);
	// Read back from the table instead of taken from the arguments, so the view matches the size
	// the table holds.
	m_ScreenView.m_nWidth = m_Targets.ScreenWidth();
	m_ScreenView.m_nHeight = m_Targets.ScreenHeight();
	// An empty name is the screen. While a render target is current its viewport is left alone.
	if (m_Views.Current().empty())
		m_Views.SetViewport(0, 0, m_Targets.ScreenWidth(), m_Targets.ScreenHeight());
}

void CMatRenderContext::WarnOnce(bool &bWarned, const char *pszMessage) const
{
	// The first call is a plain warning and repeats go to developers only, so a call made every
	// frame does not flood the console.
	if (bWarned)
		DevWarning("%s", pszMessage);
	else
		Warning("%s", pszMessage);
	bWarned = true;
}

// Views and matrices.

const DrawView_t &CMatRenderContext::DestinationView() const
{
	const DrawView_t *pCurrent = CDrawListRecorder::Get().CurrentView();
	return pCurrent ? *pCurrent : m_ScreenView;
}

long long CMatRenderContext::DestinationKey() const
{
	// The view's id within the newest frame and what its matrices are made
	// of: a view with the same key has the same own matrices.
	const CDrawListRecorder &recorder = CDrawListRecorder::Get();
	const DrawFrame_t *pNewest = recorder.Newest();
	const DrawView_t &view = DestinationView();
	// An FNV-1a hash over the raw bytes: each byte is xored in before the multiply, so the order
	// of the fields counts too.
	uint64_t hash = 14695981039346656037ull;
	const auto mix = [&hash](const void *pData, size_t nBytes) {
		const auto *pBytes = static_cast<const unsigned char *>(pData);
		for (size_t i = 0; i < nBytes; ++i)
			hash = (hash ^ pBytes[i]) * 1099511628211ull;
	};
	// Gathered in an int array so that no padding bytes of the view are hashed. Without an open
	// view the id is -1, which keeps the screen's stand-by view apart from a recorded one.
	const int numbers[] = {pNewest ? pNewest->m_nFrame : -1, recorder.CurrentView() ? view.m_nId : -1,
						   view.m_b2D, view.m_bOrtho, view.m_nX, view.m_nY, view.m_nWidth, view.m_nHeight};
	mix(numbers, sizeof(numbers));
	mix(view.m_flOrigin, sizeof(view.m_flOrigin));
	mix(view.m_flAngles, sizeof(view.m_flAngles));
	mix(view.m_flOrtho, sizeof(view.m_flOrtho));
	const float lens[] = {view.m_flFov, view.m_flNearZ, view.m_flFarZ};
	mix(lens, sizeof(lens));
	// Clearing the top bit keeps the key from being negative, so it cannot equal the -2 that
	// m_nSyncedKey starts with and the first sync always loads.
	return static_cast<long long>(hash & 0x7FFFFFFFFFFFFFFFull);
}

void CMatRenderContext::SyncMatrices() const
{
	// A target's view is drawn under the stacks its drawer set, and when it
	// closes the view around it is not new: its drawer's stacks stand.
	if (m_Views.OwnsCurrentView())
		return;
	// An unchanged key means the same view is still the destination: whatever the caller loaded or
	// multiplied since must stay on the stacks.
	const long long key = DestinationKey();
	if (key == m_nSyncedKey)
		return;
	m_nSyncedKey = key;
	const DrawView_t &view = DestinationView();
	// Each matrix is stored with the key, by which ItemModelMatrix later asks whether the top is
	// still this view's own. The model stack is not touched.
	m_Matrices.LoadViewsOwn(MATRIX_STACK_VIEW, ViewsOwnViewMatrix(view), key);
	m_Matrices.LoadViewsOwn(MATRIX_STACK_PROJECTION, ViewsOwnProjectionMatrix(view), key);
}

// The order matters: opening the view can change the destination the matrices are synced to, and
// waiting fog and clip items must stand in the list before the draw they apply to.
void CMatRenderContext::BeginContent()
{
	m_Views.EnsureView();
	SyncMatrices();
	FlushPendingState();
}

bool CMatRenderContext::ItemModelMatrix(Matrix4x4 &matrix) const
{
	const long long key = DestinationKey();
	const Matrix4x4 &model = m_Matrices.Top(MATRIX_STACK_MODEL);
	// With the view's own matrices still on both stacks the model matrix is enough, and the
	// inversion with its rounding is avoided.
	if (m_Matrices.TopIsViewsOwn(MATRIX_STACK_VIEW, key) && m_Matrices.TopIsViewsOwn(MATRIX_STACK_PROJECTION, key))
		matrix = model;
	else
	{
		// What the stacks make of a vertex, taken back through the view's own
		// matrices, which the picture applies.
		const DrawView_t &view = DestinationView();
		// The picture applies own to the item's matrix, so inverse(own) * projection * view *
		// model comes out as projection * view * model, which is what the stacks ask for.
		const Matrix4x4 own = ViewsOwnClipMatrix(view);
		const Matrix4x4 drawn =
			m_Matrices.Top(MATRIX_STACK_PROJECTION) * m_Matrices.Top(MATRIX_STACK_VIEW) * model;
		Matrix4x4 inverse;
		if (InvertMatrix(own, inverse))
			matrix = inverse * drawn;
		else
		{
			// No way back to the view's world: the item is dropped as not finite.
			matrix.SetIdentity();
			matrix[0][0] = std::numeric_limits<float>::quiet_NaN();
		}
	}
	// NaN compares unequal to 1, so the marker for a dropped item counts as a matrix to carry and
	// reaches the item.
	return !IsExactIdentity(matrix);
}

void CMatRenderContext::SelectMatrixStack(MatrixStack_t eStack)
{
	if (eStack < 0 || eStack >= MATRIX_STACK_COUNT)
	{
		Warning("Matrix stack %d is unknown; the model stack stays selected\n", static_cast<int>(eStack));
		eStack = MATRIX_STACK_MODEL;
	}
	m_Matrices.Select(eStack);
}

void CMatRenderContext::PushMatrix()
{
	// Syncing first makes the saved copy the current view's matrix, not one left from the view
	// before.
	SyncMatrices();
	m_Matrices.Push();
}

void CMatRenderContext::PopMatrix()
{
	SyncMatrices();
	if (!m_Matrices.Pop())
		WarnOnce(m_bWarnedMatrixPop, "A matrix stack was popped with nothing pushed; the pop is ignored\n");
}

void CMatRenderContext::LoadIdentity()
{
	Matrix4x4 identity;
	identity.SetIdentity();
	LoadMatrix(identity);
}

void CMatRenderContext::LoadMatrix(const Matrix4x4 &matrix)
{
	// Needed although the top is about to be replaced: a sync still due would otherwise run at the
	// next call and load the view's own matrix over this one.
	SyncMatrices();
	m_Matrices.Load(matrix);
}

// Translate, Rotate, Scale, Ortho and Perspective all end here, so they combine with the top of
// the selected stack. A caller that wants one of them alone loads the identity first.
void CMatRenderContext::MultiplyMatrix(const Matrix4x4 &matrix)
{
	SyncMatrices();
	m_Matrices.Multiply(matrix);
}

void CMatRenderContext::Translate(float x, float y, float z)
{
	MultiplyMatrix(TranslationMatrix(x, y, z));
}

void CMatRenderContext::Rotate(float flDegrees, float x, float y, float z)
{
	MultiplyMatrix(RotationMatrix(flDegrees, x, y, z));
}

void CMatRenderContext::Scale(float x, float y, float z)
{
	MultiplyMatrix(ScaleMatrix(x, y, z));
}

void CMatRenderContext::Ortho(double flLeft, double flTop, double flRight, double flBottom, double flNear,
							  double flFar)
{
	MultiplyMatrix(OrthoMatrix(flLeft, flTop, flRight, flBottom, flNear, flFar));
}

void CMatRenderContext::Perspective(double flFovY, double flAspect, double flNear, double flFar)
{
	MultiplyMatrix(PerspectiveMatrix(flFovY, flAspect, flNear, flFar));
}

void CMatRenderContext::GetMatrix(MatrixStack_t eStack, Matrix4x4 &matrix) const
{
	SyncMatrices();
	// A stack value out of range reads the model stack, without a warning.
	matrix = m_Matrices.Top(eStack >= 0 && eStack < MATRIX_STACK_COUNT ? eStack : MATRIX_STACK_MODEL);
}

float CMatRenderContext::ComputePixelWidthOfSphere(const Vector &centre, float flRadius) const
{
	SyncMatrices();
	const Matrix4x4 &projection = m_Matrices.Top(MATRIX_STACK_PROJECTION);
	const Matrix4x4 clip = projection * m_Matrices.Top(MATRIX_STACK_VIEW);
	Vector4D position;
	Matrix4x4TransformPosition4(clip, centre, position);
	// A centre level with the eye or behind it has no width on screen; written as a negation, the
	// test also catches a NaN w.
	if (!(position.w > 0.0f))
		return 0.0f;
	const float width = static_cast<float>(DestinationView().m_nWidth);
	// The diameter is scaled by the projection, halved because clip space is 2 wide, and divided
	// by w. Radius 10, scale 1, width 800 and w 400 give 2 * 10 * 1 * 0.5 * 800 / 400 = 20 pixels.
	return 2.0f * flRadius * projection[0][0] * 0.5f * width / position.w;
}

// Targets, viewport, clears.

bool CMatRenderContext::CreateRenderTarget(const char *pszName, int nWidth, int nHeight, int, int, int)
{
	// Every target is drawn as the picture's targets are (RGBA 16-bit float
	// colour, 24-bit depth) at the size given, whatever the size mode, image
	// format and depth mode codes.
	return m_Targets.Create(NameOrEmpty(pszName), nWidth, nHeight);
}

bool CMatRenderContext::FindRenderTarget(const char *pszName, int &nWidth, int &nHeight) const
{
	// A null or empty name is answered false before the table is asked, so the screen is not found
	// here.
	return pszName && pszName[0] && m_Targets.Size(pszName, nWidth, nHeight);
}

void CMatRenderContext::SetRenderTarget(const char *pszName)
{
	// Null and "" both mean the screen, which needs no lookup in the table.
	const std::string name = NameOrEmpty(pszName);
	if (!name.empty() && !m_Targets.Find(name))
	{
		Warning("Render target %s is unknown; drawing stays in the current target\n", name.c_str());
		return;
	}
	m_Views.Set(name);
}

void CMatRenderContext::PushRenderTarget(const char *pszName)
{
	std::string name = NameOrEmpty(pszName);
	if (!name.empty() && !m_Targets.Find(name))
	{
		Warning("Render target %s is unknown; drawing stays in the current target\n", name.c_str());
		// An unknown name still pushes an entry, the current target again, so that the caller's
		// matching pop takes off this entry and not an outer one.
		name = m_Views.Current();
	}
	m_Views.Push(name);
}

void CMatRenderContext::PopRenderTarget()
{
	if (!m_Views.Pop())
		WarnOnce(m_bWarnedTargetPop, "The render target stack was popped with nothing pushed; the pop is ignored\n");
}

void CMatRenderContext::SetViewport(int x, int y, int nWidth, int nHeight)
{
	// A negative side becomes 0; the corner is passed on as given and may be negative.
	m_Views.SetViewport(x, y, std::max(nWidth, 0), std::max(nHeight, 0));
}

void CMatRenderContext::GetViewport(int &x, int &y, int &nWidth, int &nHeight) const
{
	const int *pViewport = m_Views.Viewport();
	x = pViewport[0];
	y = pViewport[1];
	nWidth = pViewport[2];
	nHeight = pViewport[3];
}

void CMatRenderContext::SetClearColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
	const float colour[4] = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
	m_Views.SetClearColour(colour);
}

void CMatRenderContext::Clear(bool bColour, bool bDepth)
{
	m_Views.Clear(bColour, bDepth);
}

// Only stored: meshes recorded later look at it, those already in the list keep their shading.
void CMatRenderContext::DepthRange(float flNear, float flFar)
{
	m_flDepthRange[0] = flNear;
	m_flDepthRange[1] = flFar;
}

// Fog and clipping.

DrawItem_t CMatRenderContext::FogItem() const
{
	// Carries the whole fog state, not just what changed, so a later item can take the place of an
	// earlier one with nothing lost. The values are mode, start, end, red, green, blue (0 to 1)
	// and z.
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_FOG;
	item.m_Values = {static_cast<float>(m_eFogMode), m_flFogStart, m_flFogEnd, m_FogColour[0] / 255.0f,
					 m_FogColour[1] / 255.0f, m_FogColour[2] / 255.0f, m_flFogZ};
	return item;
}

DrawItem_t CMatRenderContext::HeightClipItem() const
{
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_CLIP;
	// The text keeps this item apart from the "user" clip, which has the same kind; RecordState
	// matches waiting items by both.
	item.m_strText = "height";
	item.m_Values = {static_cast<float>(m_eHeightClipMode), m_flHeightClipZ};
	return item;
}

void CMatRenderContext::RecordState(DrawItem_t item)
{
	if (CDrawListRecorder::Get().CurrentView())
	{
		// Some view is open, but the current target's may not be yet; the state has to go into the
		// view the next draw uses.
		m_Views.EnsureView();
		CDrawListRecorder::Get().Add(std::move(item));
		return;
	}
	// Fog start, end and colour set one after another with no view open leave a single waiting fog
	// item, holding all three.
	auto same = std::find_if(m_PendingState.begin(), m_PendingState.end(), [&item](const DrawItem_t &pending) {
		return pending.m_eKind == item.m_eKind && pending.m_strText == item.m_strText;
	});
	if (same != m_PendingState.end())
		*same = std::move(item);
	else
		m_PendingState.push_back(std::move(item));
}

void CMatRenderContext::FlushPendingState()
{
	if (m_PendingState.empty())
		return;
	std::vector<DrawItem_t> pending;
	// The swap empties the member list before the first item is added, so an item is recorded once
	// however often this is called.
	pending.swap(m_PendingState);
	for (DrawItem_t &item : pending)
		CDrawListRecorder::Get().Add(std::move(item));
}

void CMatRenderContext::SetFogMode(FogMode_t eMode)
{
	if (eMode != FOG_MODE_NONE && eMode != FOG_MODE_LINEAR)
	{
		Warning("Fog mode %d is unknown; linear fog is used\n", static_cast<int>(eMode));
		eMode = FOG_MODE_LINEAR;
	}
	// The same mode is normally no change, but after a fog recorded by the render view it has to
	// be recorded again to bring the context's own fog back.
	if (eMode == m_eFogMode && !m_bFogReplaced)
		return;
	m_eFogMode = eMode;
	m_bFogReplaced = false;
	RecordState(FogItem());
}

void CMatRenderContext::SetFogStart(float flStart)
{
	// An unchanged value adds no item; the other fog setters test the same way. A change is
	// recorded in mode none too, as the item carries the mode.
	if (flStart == m_flFogStart)
		return;
	m_flFogStart = flStart;
	RecordState(FogItem());
}

void CMatRenderContext::SetFogEnd(float flEnd)
{
	if (flEnd == m_flFogEnd)
		return;
	m_flFogEnd = flEnd;
	RecordState(FogItem());
}

void CMatRenderContext::SetFogColour(uint8_t r, uint8_t g, uint8_t b)
{
	const uint8_t colour[3] = {r, g, b};
	if (std::equal(colour, colour + 3, m_FogColour))
		return;
	std::copy(colour, colour + 3, m_FogColour);
	RecordState(FogItem());
}

void CMatRenderContext::GetFogColour(uint8_t *pRgb) const
{
	// Writes three bytes, red first; a null pointer is ignored.
	if (pRgb)
		std::copy(m_FogColour, m_FogColour + 3, pRgb);
}

void CMatRenderContext::SetFogZ(float flZ)
{
	if (flZ == m_flFogZ)
		return;
	m_flFogZ = flZ;
	RecordState(FogItem());
}

void CMatRenderContext::SetHeightClipMode(HeightClipMode_t eMode)
{
	// The range test relies on the enum running from none to keep-below without other meanings
	// between.
	if (eMode < HEIGHT_CLIP_NONE || eMode > HEIGHT_CLIP_KEEP_BELOW)
	{
		Warning("Height clip mode %d is unknown; height clipping is off\n", static_cast<int>(eMode));
		eMode = HEIGHT_CLIP_NONE;
	}
	if (eMode == m_eHeightClipMode)
		return;
	m_eHeightClipMode = eMode;
	RecordState(HeightClipItem());
}

void CMatRenderContext::SetHeightClipZ(float flZ)
{
	if (flZ == m_flHeightClipZ)
		return;
	m_flHeightClipZ = flZ;
	RecordState(HeightClipItem());
}

void CMatRenderContext::SetUserClipTransformOverride(bool bOn, const Matrix4x4 &matrix)
{
	// Off while already off adds nothing. On is recorded each time, because the matrix may differ
	// and is not compared.
	if (!bOn && !m_bUserClipOverride)
		return;
	m_bUserClipOverride = bOn;
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_CLIP;
	item.m_strText = "user";
	// Value 0 is the switch and 1 to 16 the matrix by columns; when switched off the sixteen stay
	// zero.
	item.m_Values.assign(17, 0.0f);
	item.m_Values[0] = bOn ? 1.0f : 0.0f;
	if (bOn)
		ToColumnMajorArray(matrix, &item.m_Values[1]);
	RecordState(std::move(item));
}

// Materials and meshes.

void CMatRenderContext::Bind(IQMaterial *pMaterial, void *pProxyData)
{
	// Plain pointers, read again at the draw: both must stay valid until then or until something
	// else is bound.
	m_pBoundMaterial = pMaterial;
	m_pProxyData = pProxyData;
}

IQMesh *CMatRenderContext::GetDynamicMesh(bool, IQMaterial *pMaterial)
{
	// Another material drops the proxy data, which belonged to the old one; the material already
	// bound keeps what Bind was given. Every call returns the same mesh, so a caller must draw it
	// before the next one fills it.
	if (pMaterial && pMaterial != m_pBoundMaterial)
		Bind(pMaterial, nullptr);
	return &m_Mesh;
}

std::vector<DrawShading_t> CMatRenderContext::Shading(IQMaterial *pMaterial, void *pProxyData) const
{
	if (!pMaterial)
		return {DrawShading_t{}};
	return ShadeMaterial(pMaterial, pProxyData);
}

void CMatRenderContext::PlaceWorldItem(DrawItem_t &item)
{
	// Must come before ItemModelMatrix, which compares the stacks with the destination view's key.
	BeginContent();
	Matrix4x4 model;
	item.m_bHasModelMatrix = ItemModelMatrix(model);
	if (item.m_bHasModelMatrix)
		ToColumnMajorArray(model, item.m_flModelMatrix);
}

void CMatRenderContext::RecordMesh(const CDynamicMesh &mesh)
{
	ConvertedMesh_t converted;
	// Converted before BeginContent, so a mesh with a bad index opens no view and leaves waiting
	// state waiting.
	if (!ConvertMesh(mesh.Primitive(), mesh.Vertices(), mesh.Indices(), converted))
	{
		Warning("Dynamic mesh: an index lies past its %zu vertices; nothing drawn\n", mesh.Vertices().size());
		return;
	}
	BeginContent();
	Matrix4x4 model;
	const bool bModel = ItemModelMatrix(model);
	// One item for each pass of the material; all of them share the vertices and the model matrix
	// worked out above.
	for (DrawShading_t &shading : Shading(m_pBoundMaterial, m_pProxyData))
	{
		DrawItem_t item;
		// While a query is open the mesh is recorded as something to count instead of as an
		// ordinary mesh.
		item.m_eKind = m_nOpenQuery >= 0 ? DRAW_ITEM_OCCLUSION_QUERY : DRAW_ITEM_MESH;
		if (m_pBoundMaterial)
		{
			item.m_strMaterial = NameOrEmpty(m_pBoundMaterial->GetName());
			item.m_strShader = NameOrEmpty(m_pBoundMaterial->GetShaderName());
		}
		item.m_strProgram = shading.m_strPixelProgram;
		item.m_strText = MeshPrimitiveKindName(mesh.DrawnKind());
		// The drawn kind, the vertex count before conversion and the primitive count after it.
		// With query 5 open the list becomes 5, kind, vertices, primitives, so readers must go by
		// the item's kind.
		item.m_Values = {static_cast<float>(mesh.DrawnKind()), static_cast<float>(mesh.Vertices().size()),
						 static_cast<float>(converted.m_nPrimitiveCount)};
		// What a query counts carries its handle first.
		if (m_nOpenQuery >= 0)
			item.m_Values.insert(item.m_Values.begin(), static_cast<float>(m_nOpenQuery));
		item.m_ePrimitive = converted.m_ePrimitive;
		// Copied, not moved, because the next pass needs the vertices again.
		item.m_Vertices = converted.m_Vertices;
		// Only the far end counts: a range of 0 to 0.1 turns off depth test and write, the default
		// 0 to 1 leaves the material's own.
		if (m_flDepthRange[1] < FRONT_DEPTH_RANGE_END)
			shading.m_bDepthTest = shading.m_bDepthWrite = false;
		item.m_Shading = std::move(shading);
		item.m_bHasModelMatrix = bModel;
		if (bModel)
			ToColumnMajorArray(model, item.m_flModelMatrix);
		CDrawListRecorder::Get().Add(std::move(item));
	}
}

void CMatRenderContext::DrawScreenSpaceQuad(IQMaterial *pMaterial)
{
	// The quad's material stays bound afterwards, with no proxy data.
	Bind(pMaterial, nullptr);
	BeginContent();
	int x, y, width, height;
	GetViewport(x, y, width, height);
	for (DrawShading_t &shading : Shading(pMaterial, nullptr))
	{
		DrawItem_t item;
		item.m_eKind = DRAW_ITEM_SCREEN_PASS;
		if (pMaterial)
		{
			item.m_strMaterial = NameOrEmpty(pMaterial->GetName());
			item.m_strShader = NameOrEmpty(pMaterial->GetShaderName());
		}
		item.m_strProgram = shading.m_strPixelProgram;
		item.m_Values = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
						 static_cast<float>(height)};
		// Two triangles over the viewport in the target's pixels, the texture
		// spread over them once.
		const float corners[4][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}};
		// Corners 0 1 2 and 0 2 3 share the diagonal. For a viewport at 10, 20 of 100 by 50,
		// corner 0 is (10, 20) and corner 2 is (110, 70) with texture coordinates (1, 1).
		for (int corner : {0, 1, 2, 0, 2, 3})
		{
			DrawVertex_t vertex;
			vertex.m_flPosition[0] = static_cast<float>(x) + corners[corner][0] * static_cast<float>(width);
			vertex.m_flPosition[1] = static_cast<float>(y) + corners[corner][1] * static_cast<float>(height);
			vertex.m_flTexCoord[0] = corners[corner][2];
			vertex.m_flTexCoord[1] = corners[corner][3];
			item.m_Vertices.push_back(vertex);
		}
		// Moved only now, since the program name was still read from it above.
		item.m_Shading = std::move(shading);
		// Over the viewport whichever way its corners turn in the view.
		item.m_Shading.m_bDepthTest = item.m_Shading.m_bDepthWrite = false;
		item.m_Shading.m_bCullBackFaces = false;
		CDrawListRecorder::Get().Add(std::move(item));
	}
}

// Frame copies and what materials sample.

void CMatRenderContext::CopyRenderTargetToTexture(const char *pszTarget)
{
	const std::string name = NameOrEmpty(pszTarget);
	if (!m_Targets.Find(name))
	{
		Warning("Frame copy into %s: no such render target; nothing copied\n", name.empty() ? "(none)" : name.c_str());
		return;
	}
	// Puts the copy in the current target's view, behind the draws recorded there so far.
	BeginContent();
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_FRAME_COPY;
	item.m_strText = name;
	CDrawListRecorder::Get().Add(std::move(item));
}

void CMatRenderContext::SetFrameBufferCopyTexture(const char *pszTarget, int nIndex)
{
	if (nIndex < 0 || nIndex >= FRAME_BUFFER_COPIES)
	{
		Warning("Frame-buffer copy %d does not exist (0 to %d)\n", nIndex, FRAME_BUFFER_COPIES - 1);
		return;
	}
	// The name is not looked up among the targets; null empties the slot.
	m_strFrameBufferCopies[nIndex] = NameOrEmpty(pszTarget);
}

const char *CMatRenderContext::GetFrameBufferCopyTexture(int nIndex) const
{
	if (nIndex < 0 || nIndex >= FRAME_BUFFER_COPIES)
		return "";
	// The pointer is into the stored string and holds only until this slot is set again.
	return m_strFrameBufferCopies[nIndex].c_str();
}

bool CMatRenderContext::MaterialSamplesTarget(IQMaterial *pMaterial, const char *pszName, bool bPrefix)
{
	if (!pMaterial)
		return false;
	// The name must not be null. Case is ignored in both comparisons, and one matching texture in
	// one pass is enough.
	const size_t length = std::strlen(pszName);
	for (const DrawShading_t &shading : Shading(pMaterial, nullptr))
		for (const DrawTexture_t &texture : shading.m_Textures)
		{
			const std::string &target = texture.m_strTarget;
			if (bPrefix ? Q_strnicmp(target.c_str(), pszName, static_cast<int>(length)) == 0 && !target.empty()
						: Q_stricmp(target.c_str(), pszName) == 0)
				return true;
		}
	return false;
}

bool CMatRenderContext::MaterialSamplesFullFrame(IQMaterial *pMaterial)
{
	// A prefix, so that the numbered copies such as _rt_FullFrameFB2 count as well.
	return MaterialSamplesTarget(pMaterial, "_rt_FullFrameFB", true);
}

bool CMatRenderContext::MaterialSamplesPowerOfTwoFrame(IQMaterial *pMaterial)
{
	return MaterialSamplesTarget(pMaterial, "_rt_PowerOfTwoFB", false);
}

bool CMatRenderContext::ReadBackPixels(int x, int y, int nWidth, int nHeight, int nImageFormat, uint8_t *pDest)
{
	// One warning flag serves every target: after a first failed read the later ones give zeros
	// without a message.
	return ReadBackFramePixels(m_Views.Current(), x, y, nWidth, nHeight, nImageFormat, pDest, m_bWarnedReadBack);
}

// Occlusion queries.

int CMatRenderContext::CreateOcclusionQuery()
{
	return m_Queries.Create();
}

void CMatRenderContext::DestroyOcclusionQuery(int nQuery)
{
	// Closed first, so that later meshes are not recorded under a handle that is gone.
	if (nQuery == m_nOpenQuery)
		EndOcclusionQueryDrawing(nQuery);
	m_Queries.Destroy(nQuery);
}

void CMatRenderContext::BeginOcclusionQueryDrawing(int nQuery)
{
	if (!m_Queries.Exists(nQuery))
	{
		DevWarning("Occlusion query %d does not exist; nothing is counted\n", nQuery);
		return;
	}
	// One query is open at a time: beginning a second replaces the first, and ending the first
	// then does nothing.
	m_nOpenQuery = nQuery;
}

void CMatRenderContext::EndOcclusionQueryDrawing(int nQuery)
{
	if (nQuery == m_nOpenQuery)
		m_nOpenQuery = -1;
}

int CMatRenderContext::GetOcclusionQueryResult(int nQuery)
{
	// An unknown handle counts 0 samples, while a known one not yet measured answers 1, so a
	// caller testing for more than zero treats it as visible.
	if (!m_Queries.Exists(nQuery))
		return 0;
	const std::optional<int64_t> answer = CDrawListPainter::Get().OcclusionAnswer(nQuery);
	if (!answer)
		return UNMEASURED_SAMPLES;
	// The 64-bit count is held to the int range: 3000000000 becomes 2147483647 instead of wrapping
	// negative.
	return static_cast<int>(std::clamp<int64_t>(*answer, 0, std::numeric_limits<int>::max()));
}

// Device restore.

void CMatRenderContext::AddRestoreCallback(MaterialRestoreFunc_t pFunc)
{
	// Null and repeats are ignored, so a function runs once per restore and one removal is enough.
	if (pFunc && std::find(m_RestoreCallbacks.begin(), m_RestoreCallbacks.end(), pFunc) == m_RestoreCallbacks.end())
		m_RestoreCallbacks.push_back(pFunc);
}

void CMatRenderContext::RemoveRestoreCallback(MaterialRestoreFunc_t pFunc)
{
	m_RestoreCallbacks.erase(std::remove(m_RestoreCallbacks.begin(), m_RestoreCallbacks.end(), pFunc),
							 m_RestoreCallbacks.end());
}

int CMatRenderContext::RestoreDevice()
{
	// A callback may add or remove callbacks: run a copy.
	const std::vector<MaterialRestoreFunc_t> callbacks = m_RestoreCallbacks;
	// A callback removed by an earlier one still runs this time, and one added meanwhile waits for
	// the next restore; neither changes the count returned.
	for (MaterialRestoreFunc_t pFunc : callbacks)
		pFunc();
	return static_cast<int>(callbacks.size());
}
