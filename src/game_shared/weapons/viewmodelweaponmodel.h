// The weapon model a view model shows, as both libraries' view models take it
// from the weapon: an empty name is none, and names compare by pointer, so
// the name already shown sets no model again.
#pragma once

// Shows the model of the name on the view model, or none (model index 0);
// pszShown keeps the name shown. True when that changed.
template <typename ViewModel>
bool ShowWeaponModel(ViewModel &viewModel, const char *&pszShown, const char *pszModelName)
{
	if (pszModelName && !pszModelName[0])
		pszModelName = nullptr;
	if (pszModelName == pszShown)
		return false;
	pszShown = pszModelName;
	if (pszModelName)
		viewModel.SetModel(pszModelName);
	else
		viewModel.SetModelIndex(0);
	return true;
}
