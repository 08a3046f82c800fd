/*
 * Ties the input panel's download request to the download method, with the window as QObject
 * parent, so the connection ends with either object.
 */
#include "inspector/object_download.h"

#include <QWidget>

#include "inspector/input_panel.h"
#include "inspector/inspector_context.h"

namespace vemora::inspector {

ObjectDownload::ObjectDownload(InspectorContext& context, InputPanel& input, QWidget* window)
    : QObject(window), context_(context), input_(input), window_(window) {
  connect(&input_, &InputPanel::download_requested, this, [this] { _download_object_data(); });
}

void ObjectDownload::_download_object_data() {}

}  // namespace vemora::inspector
