// Every text the server puts into the state or its messages.

export const DEFAULT_NICKNAME = "玩家";
export const DEFAULT_ROOM_NAME = "游戏房间";
export const QUICK_ROOM_NAME = "快速匹配";

export const HEAD_OATH = "我宣誓效忠人类！";
export const HEAD_SUSPICION = "有人类！";
export const HEAD_DEFUSE = "拆弹成功！";

export const feed = {
  matchStarted: "游戏开始！",
  bombOnHuman: (target: string) => `炸弹爆炸，被炸的#${target}是人类，出局！`,
  bombOnRobot: (target: string, placer: string) =>
    `炸弹爆炸，被炸的#${target}是机器人，#${placer}因为试图谋杀机器人出局！`,
  disasterHuman: (n: string) => `#${n}是人类，被灾害杀死，出局！`,
  disasterRobot: (n: string) => `#${n}是机器人，被灾害杀死`,
  humanLeft: (n: string) => `#${n}是人类，离开了游戏`,
  winner: (n: string, nickname: string) => `游戏结束，#${n}（${nickname}）获胜！`,
  noWinner: "游戏结束，没有人类幸存",
};

export const eliminated = {
  bomb: (placer: string) => `你被#${placer}的炸弹炸死了，出局！`,
  murder: (target: string) => `#${target}是机器人，你因为试图谋杀机器人出局！`,
  disaster: "你没有躲进庇护所，被灾害杀死，出局！",
};

export const DEFUSE_PUNISHMENT = "你身上没有炸弹，拆弹失败！4秒内无法再次拆弹";
export const DEFUSE_BLOCKED_COUNTDOWN = "游戏还没开始，现在不能拆弹";
export const DEFUSE_BLOCKED_OUT = "你已经出局，不能拆弹";
export const DEFUSE_BLOCKED_NOT_EXPOSED = "你身上的炸弹还没有暴露，暂时无法拆除";
export const DEFUSE_BLOCKED_PENALTY = "拆弹失败的惩罚还没结束，暂时不能拆弹";

export const OUTCOME_WIN = "胜利";
export const OUTCOME_OUT = "出局";
export const OUTCOME_LEFT = "离开";
