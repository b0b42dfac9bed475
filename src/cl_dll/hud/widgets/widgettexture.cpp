#include "cl_dll/hud/widgets/widgettexture.h"

#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"

HTextureId WidgetTextureForFile(const char *pszFileName)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return NO_TEXTURE_ID;
	const char *pszFile = pszFileName ? pszFileName : "";
	// The surface hands ids out but never takes them back: a widget whose
	// picture is changed over and over (a screen whose panel the server keeps
	// switching) would use them all up with a new id each time, so a file
	// already bound keeps its id, and its picture is not read again.
	HTextureId id = pSurface->GetTextureIdByFile(pszFile);
	if (id != NO_TEXTURE_ID)
		return id;
	id = pSurface->NewTextureId();
	if (id != NO_TEXTURE_ID)
		pSurface->SetTextureFile(id, pszFile, true, true);
	return id;
}
