// Empty bodies of the screens' parts until each is built; each goes when its class arrives.
#include "menu/MainScrollView.h"

namespace ts {

void MainScrollView::ItemsParams() {}

}  // namespace ts
