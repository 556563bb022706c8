#pragma once
// One daily notification message: its id (sent as the notification's intent data) and the
// localisation keys of its title and body. Immutable.
#include <string>

namespace Orbel {

class MessageData {
public:
    MessageData(std::string id, std::string title, std::string body)
        : id_(std::move(id)), title_(std::move(title)), body_(std::move(body)) {}

    const std::string& id() const { return id_; }
    const std::string& title() const { return title_; }
    const std::string& body() const { return body_; }

private:
    std::string id_;
    std::string title_;
    std::string body_;
};

}  // namespace Orbel
