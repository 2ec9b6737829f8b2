/* Titles for the columns that windows show without a title of their own: the contact persons'
   register number and training, the telephones, the inspections, and the billed figures and
   balance the procedure MEMBER gives the firm register. "|" parts a group title from the
   column's own; " - " parts the title from a hint shown under the pointer. */

comment on column PERSON.NRS_ID is 'НРС|номер - номер специалиста в национальном реестре специалистов';
comment on column PERSON.RETRAINING is 'Повышение квалификации';

comment on column PHONE.FIRM_ID is 'Фирма';
comment on column PHONE.NUMER is 'Телефон';
comment on column PHONE.COMMENT is 'Примечание';

comment on column FIRMCHECK.ORD_ID is 'Приказ|номер';
comment on column FIRMCHECK.ORD_Y is 'Приказ|год';
comment on column FIRMCHECK.FIRM_ID is 'Фирма';
comment on column FIRMCHECK.BF is 'ВИРДА';
comment on column FIRMCHECK.N is 'Акт|номер';
comment on column FIRMCHECK.KIND is 'Вид проверки';
comment on column FIRMCHECK.DATE_ is 'Акт|дата';
comment on column FIRMCHECK.DOCX is 'Акт|документ';
comment on column FIRMCHECK.CHECK_RESULT is 'Результат проверки';

comment on parameter MEMBER.BILL_VV is 'КФ|ВВ|выставлено - счета на взнос в фонд возмещения вреда';
comment on parameter MEMBER.BILL_ODO is 'КФ|ОДО|выставлено - счета на взнос в фонд обеспечения договорных обязательств';
comment on parameter MEMBER.BILL_CHV is 'ВИРДА|членские|выставлено - счета на членские взносы';
comment on parameter MEMBER.BALANS_CHV is 'ВИРДА|членские|сальдо - оплачено за вычетом выставленного';
comment on parameter MEMBER.PAID_VV is 'КФ|ВВ|оплачено';
comment on parameter MEMBER.PAID_ODO is 'КФ|ОДО|оплачено';
comment on parameter MEMBER.PAID_CHV is 'ВИРДА|членские|оплачено';

/* The change log names a changed column by its title. */

comment on column FIRM.ID is 'Код';
comment on column FIRM.OPF is 'ОПФ';
comment on column FIRM.NAME is 'Название фирмы';
comment on column FIRM.SHORTNAME is 'Краткое название';
comment on column FIRM.INN is 'ИНН';
comment on column FIRM.OGRN is 'ОГРН';
comment on column FIRM.LICENSE is 'Лицензия';
comment on column FIRM.WEB is 'Интернет|сайт';
comment on column FIRM.EMAIL is 'Интернет|e-mail';
comment on column FIRM.AFFILANT is 'Аффилант';
comment on column FIRM.CHECKED is 'Проверена';
comment on column FIRM.POSTALCODE is 'Адрес|индекс';
comment on column FIRM.CITY is 'Адрес|город';
comment on column FIRM.DISTRICT is 'Адрес|район';
comment on column FIRM.LOCALITY is 'Адрес|нас. пункт';
comment on column FIRM.STREET is 'Адрес|улица';
comment on column FIRM.NUMBER is 'Адрес|дом';
comment on column FIRM.BUILDING is 'Адрес|корпус';
comment on column FIRM.FLAT is 'Адрес|офис (кв.)';
comment on column FIRM.SUBJECTID is 'Адрес|область';
comment on column FIRM.ADRESS is 'Адрес|полный';
comment on column FIRM.ADRESS_FAKT is 'Адрес|фактический';
comment on column FIRM.COMMENT is 'Примечания';
comment on column FIRM.EMP_HI_COUNT is 'Работники|с высшим образованием';
comment on column FIRM.EMP_TECHO_COUNT is 'Работники|со средним техническим';
comment on column FIRM.EMP_WORKER_COUNT is 'Работники|рабочие';
comment on column FIRM.EMP_COUNT is 'Работники|всего';
comment on column FIRM.CONTROL_DATE is 'Дата контроля';
comment on column FIRM.REG_DATE is 'Дата гос. регистрации';
comment on column FIRM.WORK_AREA is 'Область работ';
comment on column FIRM.INSURANCE_COMPANY is 'Страховая компания';
comment on column FIRM.IRN is 'Страховщик';
comment on column FIRM.OLDCF is 'КФ|старый';
comment on column FIRM.VV_NR is 'КФ|ВВ|не распределено';
comment on column FIRM.ODO_NR is 'КФ|ОДО|не распределено';
comment on column FIRM.VIDS is 'Виды работ';
comment on column FIRM.MODIFIED is 'Изменена';
comment on column FIRM.NICKNAME is 'Прозвище';

comment on column PAY.ID is 'Код';
comment on column PAY.FIRM_ID is 'Фирма';
comment on column PAY.PAYDATE is 'Дата';
comment on column PAY.KIND is 'Вид платежа';
comment on column PAY.COST is 'Сумма';
comment on column PAY.DESCR is 'Описание';
comment on column PAY.BF is 'ВИРДА';
comment on column PAY.Y is 'Год';
comment on column PAY.SOURCE is 'Источник';

comment on column PERSON.ID is 'Код';
comment on column PERSON.F is 'Фамилия';
comment on column PERSON.I is 'Имя';
comment on column PERSON.O is 'Отчество';
comment on column PERSON.PHONE is 'Телефон|рабочий';
comment on column PERSON.CELLPHONE is 'Телефон|мобильный';
comment on column PERSON.POST_ID is 'Должность';
comment on column PERSON.COMMENT is 'Примечание';
comment on column PERSON.FIRM_ID is 'Фирма';
comment on column PERSON.LASTNOK is 'Дата НОК|последняя';

comment on column ORD.BF is 'ВИРДА';
comment on column ORD.ID is 'Номер';
comment on column ORD.Y is 'Год';
comment on column ORD.DATE_ is 'Дата';
comment on column ORD.START_DATE is 'Проверки|с';
comment on column ORD.STOP_DATE is 'Проверки|по';
