#pragma once
// The mechanic pieces of the course folder, found by looking at what each template holds, so
// that pieces added later are measured without a list to keep up to date:
//   - a goal (a trigger tagged Goal, GoalJump or GoalGame, or a goal game) is not a mechanic;
//   - the run-off is the end of every course, not something to cross;
//   - a piece with neither a solid collider nor a water trigger gives a letter nothing to handle
//     (gems, and decorations such as a rotator without blades that collide) and is skipped;
//   - a piece whose solid parts span the course's width is a section laid in line with the
//     course; anything narrower is an obstacle set on a plain section.
#include <string>
#include <vector>

namespace balance {

struct CoursePiece {
    enum class Kind { Section, Obstacle, Skipped };
    std::string path;  // resource path, "Prefabs/Course/Pool-20"
    std::string name;  // "Pool-20"
    Kind kind = Kind::Skipped;
    std::string why;   // for a skipped piece: the reason
    // Extent along the piece's own z of everything that collides or triggers, and the height
    // of its floor where it ends (the next piece starts there).
    float startZ = 0, endZ = 0, exitY = 0;
    // The template root's own offset, which a placement replaces (obstacles sit on it).
    float rootY = 0;
    bool water = false;
};

const char* KindName(CoursePiece::Kind kind);

class CoursePieces {
public:
    static constexpr const char* FOLDER = "Prefabs/Course/";
    static constexpr const char* RUN_OFF = "Prefabs/Course/RunOff";
    // The plain section that obstacles sit on and that leads in and out of every piece.
    static constexpr const char* PLAIN_SHORT = "Prefabs/Course/Slope-20";
    static constexpr const char* PLAIN_LONG = "Prefabs/Course/Slope-40";
    static constexpr float COURSE_WIDTH = 12;

    // Every template under the course folder of `assetsDir`, classified, in path order.
    static std::vector<CoursePiece> Discover(const std::string& assetsDir);
    // One template, classified (a piece that fails to load is skipped with the reason).
    static CoursePiece Classify(const std::string& assetsDir, const std::string& path);
};

}  // namespace balance
