// Empty bodies of the screens' parts until each is built; each goes when its class arrives.
#include "flow/FadeAnimation.h"
#include "flow/HintController.h"
#include "flow/PopAlert.h"
#include "menu/MainScrollView.h"

namespace ts {

void FadeAnimation::FadeIn() {}
void FadeAnimation::FadeOut() {}
void PopAlert::ShowPop(const std::string&) {}
void HintController::SetImage(int) {}
void HintController::Show() {}
void HintController::Hide() {}
void MainScrollView::ItemsParams() {}

}  // namespace ts
