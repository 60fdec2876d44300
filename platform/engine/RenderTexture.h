#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace plat {

// An off-screen picture. Headless: begin/end, clears, the nodes visited into
// it and the saves asked for are recorded; no pixels exist.
class RenderTexture : public Node {
public:
    enum class Format { PNG, JPEG };
    struct Save {
        std::string file;
        Format format;
        bool rgba;
    };
    using SaveCallback = std::function<void(RenderTexture*, const std::string&)>;

    // nullptr for a size that is not positive.
    static RenderTexture* create(int width, int height);
    bool initWithWidthAndHeight(int width, int height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    // Records that the node was drawn into the picture (between begin and end).
    void visit(Node* node);
    // Records the request; the callback gets the full path in the writable
    // directory on the next frame. Always true.
    bool saveToFile(const std::string& file, bool isRGBA = true, const SaveCallback& cb = nullptr);
    bool saveToFile(const std::string& file, Format format, bool isRGBA = true,
                    const SaveCallback& cb = nullptr);

    // A sprite of the picture's size (its texture has no file).
    Sprite* getSprite() const { return sprite_.get(); }
    int getBeginCount() const { return begins_; }
    int getEndCount() const { return ends_; }
    int getClearCount() const { return clears_; }
    bool isDrawing() const { return drawing_; }
    const std::vector<Node*>& getVisitedNodes() const { return visited_; }
    const std::vector<Save>& getSaves() const { return saves_; }

private:
    RefPtr<Sprite> sprite_;
    RefPtr<Texture2D> texture_;
    int begins_ = 0, ends_ = 0, clears_ = 0;
    bool drawing_ = false;
    std::vector<Node*> visited_;  // identity only, not owned
    std::vector<Save> saves_;
};

}  // namespace plat
