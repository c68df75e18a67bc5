/*
 * Gives the name by which PanelManager matches the view to its controller.
 */
#include "framework/ui/PlainBhvr.h"

std::string PlainBhvr::ViewClassName() const
{
    return ViewClass.empty() ? UIBehavior::ViewClassName() : ViewClass;
}
