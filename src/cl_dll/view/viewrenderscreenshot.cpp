// The save-game picture: the main view drawn again, wider, into a 180 x 100
// corner of the back buffer, read back as RGB bytes and stored as a TGA file.
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/imagelib/tgawriter.h"
#include "cl_dll/view/savepicturefile.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/dbg.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr int SCREENSHOT_WIDTH = 180;
constexpr int SCREENSHOT_HEIGHT = 100;
// The engine's code of RGB888, three bytes a pixel.
constexpr int SCREENSHOT_IMAGE_FORMAT = 2;
constexpr int SCREENSHOT_BYTES_PER_PIXEL = 3;
// The encoded picture's first buffer: the pixels at four bytes each and room for the header.
constexpr int SCREENSHOT_TGA_BUFFER_BYTES = 1024 + SCREENSHOT_WIDTH * SCREENSHOT_HEIGHT * 4;
// The picture is wider than the screen's view by this factor of tan(fov / 2).
constexpr float SCREENSHOT_FOV_WIDENING = 1.35f;

float ScreenshotFov(float flFov)
{
	constexpr float flDegreesToRadians = 3.14159265358979f / 180.0f;
	return 2.0f * std::atan(std::tan(flFov * 0.5f * flDegreesToRadians) * SCREENSHOT_FOV_WIDENING) /
		   flDegreesToRadians;
}

void PushScreenshotMatrices(IQMatRenderContext &context)
{
	context.SelectMatrixStack(MATRIX_STACK_PROJECTION);
	context.PushMatrix();
	context.SelectMatrixStack(MATRIX_STACK_VIEW);
	context.PushMatrix();
}

void PopScreenshotMatrices(IQMatRenderContext &context)
{
	context.SelectMatrixStack(MATRIX_STACK_PROJECTION);
	context.PopMatrix();
	context.SelectMatrixStack(MATRIX_STACK_VIEW);
	context.PopMatrix();
}
} // namespace

void CViewRender::WriteSaveGameScreenshot(const char *pszFileName)
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	if (!pContext)
		return;
	m_bRenderingScreenshot = true;
	PushScreenshotMatrices(*pContext);
	int nViewportX = 0;
	int nViewportY = 0;
	int nViewportWidth = 0;
	int nViewportHeight = 0;
	pContext->GetViewport(nViewportX, nViewportY, nViewportWidth, nViewportHeight);
	const std::string savedTarget = pContext->GetRenderTarget();
	pContext->SetRenderTarget("");
	pContext->SetViewport(0, 0, SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT);

	ViewSetup picture = m_View;
	picture.x = 0;
	picture.y = 0;
	picture.width = SCREENSHOT_WIDTH;
	picture.height = SCREENSHOT_HEIGHT;
	picture.m_bRenderToSubrect = true;
	picture.fov = ScreenshotFov(picture.fov);
	ViewDrawScene(true, picture, VIEW_ID_MAIN, 0);

	std::vector<uint8_t> pixels(static_cast<size_t>(SCREENSHOT_WIDTH) * SCREENSHOT_HEIGHT *
								SCREENSHOT_BYTES_PER_PIXEL);
	pContext->ReadBackPixels(0, 0, SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, SCREENSHOT_IMAGE_FORMAT, pixels.data());
	CUtlStreamBuffer encoded(0, SCREENSHOT_TGA_BUFFER_BYTES);
	if (!ImageLib::WriteTGAToStream(pixels.data(), encoded, SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT,
									ImageLib::IMAGE_FORMAT_RGB888, ImageLib::IMAGE_FORMAT_RGB888))
		Error("Couldn't write bitmap data snapshot.\n");
	if (pszFileName && g_pFileSystem && !StoreSavePicture(*g_pFileSystem, pszFileName, encoded))
		Warning("The save-game picture %s could not be written\n", pszFileName);

	pContext->SetRenderTarget(savedTarget.c_str());
	pContext->SetViewport(nViewportX, nViewportY, nViewportWidth, nViewportHeight);
	PopScreenshotMatrices(*pContext);
	m_bRenderingScreenshot = false;
}
