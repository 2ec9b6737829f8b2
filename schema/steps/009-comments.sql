/* Column descriptions. A window titles a column by its description where it gives the column
   no title of its own, and the dictionary editor titles every column so. "|" parts a group
   title from the column's own; " - " parts the title from a hint shown under the pointer. */

comment on column PROTOCOL.ID is 'Номер';
comment on column PROTOCOL.DATE_ is 'Дата';
comment on column PROTOCOL.BUSINESS is 'ВИРДА - вид деятельности, код из словаря видов деятельности';
comment on column PROTOCOL.KIND is 'Вид протокола';

comment on column P_I.ID is 'Протокол|номер';
comment on column P_I.DATE_ is 'Протокол|дата';
comment on column P_I.BUSINESS is 'Протокол|ВИРДА';
comment on column P_I.KIND is 'Протокол|вид';
comment on column P_I.FIRM_ID is 'Организация';
comment on column P_I.DECISION_ID is 'Решение';
comment on column P_I.RN is 'Реестровый №';
comment on column P_I.NEWVIRDA is 'Переход|ВИРДА - объединение, в которое переходит организация';
comment on column P_I.CF2NEWVIRDA is 'Переход|перечислено в КФ - сумма, перечисленная в компенсационный фонд нового объединения';
comment on column P_I.CF4 is 'Переход|возвращено - сумма, возвращённая организации';
comment on column P_I.CF14 is 'Переход|подлежит возврату - сумма, которую предстоит вернуть организации';
comment on column P_I.VV is 'КФ|ВВ - взнос в компенсационный фонд возмещения вреда';
comment on column P_I.ODO is 'КФ|ОДО - взнос в компенсационный фонд обеспечения договорных обязательств';
comment on column P_I.NUCLEAR is 'Атомные';
comment on column P_I.DANGER is 'Опасные';
comment on column P_I.INSURE_DATE is 'Страховка|дата';
comment on column P_I.INSURE_SUM is 'Страховка|сумма';
comment on column P_I.TIMING is 'Срок';
comment on column P_I.COMMENT is 'Примечание';

comment on column OPF.SHORT_NAME is 'Сокращение';
comment on column OPF.NAME is 'Полное название';
comment on column OPF.NAME_R is 'В родительном падеже';
comment on column SUBJECT.ID is 'Код';
comment on column SUBJECT.NAME is 'Регион';
comment on column POST.ID is 'Код';
comment on column POST.NAME is 'Должность';
comment on column INSURER.RN is 'Реестровый №';
comment on column INSURER.NAME is 'Страховщик';
comment on column PAY_KIND.CODE is 'Код';
comment on column PAY_KIND.NAME is 'Вид платежа';
comment on column PKIND.ID is 'Код';
comment on column PKIND.NAME is 'Вид протокола';
comment on column DECISION.ID is 'Код';
comment on column DECISION.NAME is 'Решение';
comment on column DECISION.EFFECT is
    'Действие - 0 меняет данные фирмы, 1 прием, 2 исключение или выход, 3 переход в другую СРО';
comment on column CHECKKIND.ID is 'Код';
comment on column CHECKKIND.NAME is 'Вид проверки';
comment on column NP.ID is 'Код';
comment on column NP.NAME is 'Направление проверки';
comment on column BUSINESS_FIELD.ABBREVIATION is 'Код';
comment on column BUSINESS_FIELD.NAME is 'Вид деятельности';
comment on column CHV.VV is 'КФ|ВВ';
comment on column CHV.ODO is 'КФ|ОДО';
comment on column CHV.VIRDA is 'ВИРДА';
comment on column CHV.AMOUNT is 'Взнос в месяц';
