#include "cl_dll/clientframework/qguistartup.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguiinputinternal.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/boundinterfaces.h"

IQGuiInputInternal *g_pQGuiInputInternal = nullptr;

namespace
{
// What binding needs; false without any of it.
bool BindClientUi(InterfaceFactory appSystemFactory)
{
	const InterfaceFactory factories[] = {appSystemFactory};
	if (!qgui::BindInterfaces("CLIENT", factories, 1))
		return false;
	// Bound, so the factory is there.
	g_pQGuiInputInternal =
		static_cast<IQGuiInputInternal *>(appSystemFactory(QGUI_INPUTINTERNAL_INTERFACE_VERSION, nullptr));
	if (!g_pQGuiInputInternal)
		return false;
	// The client root panel is the engine's own: the client makes none.
	return ClientRootPanel() != 0;
}
} // namespace

bool QGui_Startup(InterfaceFactory appSystemFactory)
{
	if (BindClientUi(appSystemFactory))
		return true;
	// A client that does not start is never shut down: nothing stays bound.
	QGui_Shutdown();
	return false;
}

void QGui_Shutdown()
{
	// Its panel goes while the services it was made through are still bound.
	if (qgui::ipanel())
		qgui::DeleteSharedAnimationController();
	if (IQGui *pUiSystem = qgui::iqgui())
		pUiSystem->Shutdown();
	qgui::ReleaseInterfaces();
	g_pQGuiInputInternal = nullptr;
}
